/*
 * Checks that catalogueFontName returns the catalogue's font entry for a language entry reading as
 * the number 1042, blanks around it allowed, and returns nothing for 1033, for words and for an
 * empty entry.
 */
#include "Orvel/testprogram/run/CatalogueFont.h"

#include <QTest>

using namespace vesk;

// The one rule for a language that needs its own font, used by every form.
class tst_CatalogueFont : public QObject {
    Q_OBJECT
private slots:
    void languageFont_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("needsFont");
        QTest::newRow("shipped 1033") << "1033" << false;
        QTest::newRow("1042") << "1042" << true;
        QTest::newRow("1042 with blanks, as a number") << " 1042 " << true;
        QTest::newRow("not a number") << "Korean" << false;
        QTest::newRow("empty") << "" << false;
    }
    void languageFont()
    {
        QFETCH(QString, language);
        QFETCH(bool, needsFont);
        // The fake catalogue answers the language id with the row's text, the font id with Gulim
        // and any other id with an empty string, so a returned name can only have come from the
        // font entry.
        const CatalogueText catalogue = [language](int id) {
            if (id == CatalogueLanguageId)
                return language;
            return id == CatalogueLanguageFontId ? QStringLiteral("Gulim") : QString();
        };
        const auto fontName = catalogueFontName(catalogue);
        QCOMPARE(fontName.has_value(), needsFont);
        if (needsFont)
            QCOMPARE(*fontName, QStringLiteral("Gulim"));
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueFont)
#include "tst_CatalogueFont.moc"
