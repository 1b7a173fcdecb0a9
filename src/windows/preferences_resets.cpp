// The preferences window's resets: the language list, every setting, the window positions; and the
// format-codes help it opens.

#include "windows/preferences.h"

#include "app/mainwindow.h"
#include "catalogue/prefseditors.h"
#include "catalogue/storelifecycle.h"
#include "engine/layoutmath.h"
#include "services/notify.h"
#include "windows/formathelp.h"
#include "windows/showwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>

// The sender picks the action: btnRemoveUnusedLanguages reduces the list, btnResetLanguages resets
// it, and any other sender does nothing. On failure the error is shown and the default language is
// left unchanged.
void TfmPreferences::btnChangeAvailableLanguages(QObject* Sender) {
    const bool reduce = Sender == btnRemoveUnusedLanguages;
    if (!reduce && Sender != btnResetLanguages)
        return;
    Store& store = fmTLMR.store();
    QString error;
    if (!(reduce ? RemoveUnusedLanguages(store, &error) : ResetLanguages(store, &error))) {
        ShowMessageBox(QStringLiteral("Cannot change the language list:\n") + error, mkError);
        return;
    }
    // When the languages cannot be counted, the notice is given without a number.
    const std::optional<int> count = CountLanguages(store);
    if (reduce)
        Notify(QStringLiteral("Preferences"),
               count ? QStringLiteral("Language list reduced to %1 languages.").arg(*count)
                     : QStringLiteral("Language list reduced"));
    else
        Notify(QStringLiteral("Preferences"),
               count ? QStringLiteral("Language list Reset to default list (%1 languages).").arg(*count)
                     : QStringLiteral("Language list Reset to default list"));

    // After either change the default language becomes "en" and is committed. The languages are
    // reloaded before the combo is refilled, so FindLanguageIndex looks in the new list.
    Prefs.DefaultLanguage = QStringLiteral("en");
    store.commit();
    fmTLMR.LoadLanguages();
    // The combo is refilled, so that its index never points outside the new list.
    FillLanguageCombo();
    cbDefaultLanguage->setCurrentIndex(fmTLMR.FindLanguageIndex(Prefs.DefaultLanguage));
    fmTLMR.menuItemsLanguageClick(nullptr);
}

// The languages are reset first, which commits on its own. The defaults are then written with the
// main window's current position and size. A failed write skips the commit, shows the store's last
// error and the reset still goes on. The settings are finally read back into Prefs and applied.
void TfmPreferences::btnResetToDefaultClick() {
    btnChangeAvailableLanguages(btnResetLanguages);
    Store& store = fmTLMR.store();
    if (!WriteDefaultPreferences(store, QRect(fmTLMR.pos(), fmTLMR.size())) || !store.commit())
        ShowMessageBox(QStringLiteral("Cannot reset the settings:\n") + store.lastError(), mkError);
    btnDefaultCharClick();
    btnResetWindowPositionClick();
    QString error;
    if (!LoadPreferences(store, Prefs, &error))
        ShowMessageBox(QStringLiteral("Cannot read the settings:\n") + error, mkError);
    ApplyPreferences();
}

void TfmPreferences::btnResetWindowPositionClick() {
    fmTLMR.ResetWindowSize();
    // The state is cleared first, since a maximised or full-screen window would not take the new
    // size.
    setWindowState(Qt::WindowNoState);
    resize(minimumSize());
    const QScreen* screen = fmTLMR.screen() ? fmTLMR.screen() : QGuiApplication::primaryScreen();
    // The outer frame size is centred on the main window's screen, or on the primary screen; with
    // no screen the window is not moved.
    if (screen)
        move(CentredWindowRect(screen->availableGeometry(), frameGeometry().size()).topLeft());
    // Pending events from the resize and move are handled here, while user input is held back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmPreferences::btnShowFormatHelpClick() {
    if (!fmFormatHelp)
        return;
    // The help window is shown before it is moved, centred on the main window's frame.
    ShowWindowActivated(*fmFormatHelp);
    fmFormatHelp->move(fmTLMR.frameGeometry().center() - fmFormatHelp->rect().center());
}
