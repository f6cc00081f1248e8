#pragma once

#include "common/FixedText.h"

#include <QString>

namespace vesk {

class MovieView;

// Plays a film in the main window's film player.
class ShowMovie {
public:
    void CloseItem();
    void setVisible(bool visible);
    bool Visible() const { return fromVbBool(m_visible); }
    void setMoviePlayer(MovieView *player) { m_moviePlayer = player; }
    MovieView *MoviePlayer() const { return m_moviePlayer; }
    void PlayMovie(const QString &path);

private:
    MovieView &player(const char *member) const;

    MovieView *m_moviePlayer = nullptr;
    VbBool m_visible = VbFalse;
};

} // namespace vesk
