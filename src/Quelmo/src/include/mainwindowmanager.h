#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRect>

class QImage;
class QSplashScreen;
class QTranslator;
class QWidget;
class m_widget;

// Owns the main window and the installed translators; a language change
// replaces the window by one built in the new language.
class MainWindowManager : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowManager(QObject *parent = nullptr);
    ~MainWindowManager() override;

    m_widget *mainWindow() const { return m_mainWindow; }

    // Language index from the stored setting: below 1 (or none) is English.
    static int storedLanguage();

    // Where a window of this size opens: centred inside the screen's
    // available area, or a null rectangle where it does not fit (it then
    // opens maximised).
    static QRect placedGeometry(const QSize &size, const QRect &available);

    // The splash picture with its subtitle in the installed language: the
    // picture itself carries no words.
    static QImage splashPicture();

public slots:
    void showMainWindow();
    void switchLanguage(int index, bool state);
    void switchLanguage(int index);

private:
    void centerWindow();
    // The splash goes up at once; endSplashScreen takes it down two seconds
    // after it went up, whatever was built meanwhile.
    void showSplashScreen();
    void endSplashScreen();

    m_widget *m_mainWindow = nullptr;
    QTranslator *m_translator = nullptr;
    QSplashScreen *m_splash = nullptr;
    QElapsedTimer m_splashClock;
    QTranslator *m_qtTranslator = nullptr; // Qt's own texts in the same language
    QWidget *m_styleProbe = nullptr; // relays destroyed() to the style sheet style's cache
};
