#pragma once

#include <QObject>

class QTranslator;
class m_widget;

// Owns the main window and the installed translator; a language change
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

public slots:
    void showMainWindow();
    void switchLanguage(int index, bool state);
    void switchLanguage(int index);

private:
    void centerWindow();
    void showSplashScreen();

    m_widget *m_mainWindow = nullptr;
    QTranslator *m_translator = nullptr;
};
