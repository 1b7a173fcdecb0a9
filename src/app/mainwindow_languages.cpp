// Data languages: the language list, the language button and both language menus.

#include "app/mainwindow.h"
#include "app/popupmenu.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"

#include <QAction>
#include <QActionGroup>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

// Replacing the list keeps m_languageTag and m_checkedLanguage as they are. Both are indices into
// this list.
void TfmTLMR::LoadLanguages() {
    Languages = LoadLanguageList(m_store);
}

int TfmTLMR::FindLanguageIndex(const QString& Abbreviation) const {
    return ::FindLanguageIndex(Languages, Abbreviation);
}

// Falls back to "en" whenever the tag is outside the list, for example -1 before any language was
// set.
QString TfmTLMR::DataLanguage() const {
    if (m_languageTag >= 0 && m_languageTag < Languages.size())
        return Languages[m_languageTag].Abbreviation;
    return QStringLiteral("en");
}

// Only marks both menus as stale and records the index of the default language. The actions are
// made by fillLanguageMenus when a menu is asked for.
void TfmTLMR::BuildLanguageMenus() {
    // Hundreds of entries: filled when a menu is first shown, not at start.
    m_languageMenusBuilt = false;
    m_checkedLanguage = FindLanguageIndex(Prefs.DefaultLanguage);
}

QMenu* TfmTLMR::LanguagesMenu() {
    fillLanguageMenus();
    return menuLanguages;
}

QMenu* TfmTLMR::SearchLanguageMenu() {
    fillLanguageMenus();
    return CommonMenu_SearchLanguage;
}

// Runs at most once until BuildLanguageMenus clears the flag. The old action groups are deleted
// before new ones are made. Each language gets one checkable action in each menu. Its data is the
// language's index, and each menu has its own exclusive group.
void TfmTLMR::fillLanguageMenus() {
    if (m_languageMenusBuilt)
        return;
    m_languageMenusBuilt = true;
    menuLanguages->clear();
    CommonMenu_SearchLanguage->clear();
    delete m_languageGroupPopup;
    delete m_languageGroupMain;
    m_languageGroupPopup = new QActionGroup(this);
    m_languageGroupMain = new QActionGroup(this);
    for (int i = 0; i < Languages.size(); ++i) {
        for (auto [menu, group] : {std::pair{menuLanguages, m_languageGroupPopup},
                                   std::pair{CommonMenu_SearchLanguage, m_languageGroupMain}}) {
            QAction* item = menu->addAction(Languages[i].English);
            item->setCheckable(true);
            item->setData(i);
            item->setChecked(i == m_checkedLanguage);
            group->addAction(item);
            connect(item, &QAction::triggered, this, [this, item] { menuItemsLanguageClick(item); });
        }
    }
}

// A null sender selects English and never clears or searches again. A real pick with a changed tag
// clears the found episodes, may clear the lists, and searches again when a show is current.
void TfmTLMR::menuItemsLanguageClick(QAction* Sender) {
    const int oldTag = m_languageTag;
    SetLanguageButton(Sender ? Sender->data().toInt() : FindLanguageIndex(QStringLiteral("en")));
    if (Sender && m_languageTag != oldTag) {
        lbEpisodesFound->clear();
        if (Prefs.ClearListsOnNewShow)
            ClearEpisodeOrFileList(btnClearAllSelectedItems);
        if (CurrentShowID >= 0)
            btnSearchSeriesClick();
    }
    // Names are built in the data language.
    if (m_languageTag != oldTag)
        UpdateEpisodeNames();
    // Check marks are synced in both menus only if they exist. Unbuilt menus take
    // m_checkedLanguage when filled.
    m_checkedLanguage = m_languageTag;
    if (m_languageMenusBuilt)
        for (QMenu* menu : {menuLanguages, CommonMenu_SearchLanguage})
            for (QAction* item : menu->actions())
                item->setChecked(item->data().toInt() == m_languageTag);
}

// An out-of-range tag is ignored and the previous language stays.
void TfmTLMR::SetLanguageButton(int Tag) {
    if (Tag < 0 || Tag >= Languages.size())
        return;
    m_languageTag = Tag;
    btnChangeLanguage->setText(Languages[Tag].English);
}

void TfmTLMR::btnChangeLanguageClick() {
    PopUpAtControl(menuLanguages, btnChangeLanguage);
}
