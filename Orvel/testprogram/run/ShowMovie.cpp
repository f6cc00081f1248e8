/*
 * Drives a film player held by pointer. Each member first fetches the player through player(),
 * which throws an object-not-set error naming that member when none is bound, and then forwards
 * the call to it.
 */
#include "ShowMovie.h"

#include "DisplayErrors.h"
#include "MovieView.h"

namespace vesk {

void ShowMovie::CloseItem() { player("CloseItem").close(); }

void ShowMovie::setVisible(bool visible)
{
    player("Visible").setShown(visible);
    m_visible = toVbBool(visible);
}

void ShowMovie::PlayMovie(const QString &path)
{
    MovieView &movie = player("PlayMovie");
    movie.setFileName(path);
    movie.open();
    movie.play();
}

MovieView &ShowMovie::player(const char *member) const
{
    if (!m_moviePlayer)
        throw DisplayErrors::objectNotSet(
            QStringLiteral("ShowMovie.%1: MoviePlayer").arg(QLatin1String(member)));
    return *m_moviePlayer;
}

} // namespace vesk
