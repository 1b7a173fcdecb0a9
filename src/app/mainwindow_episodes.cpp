// Episode loading: Get Episodes, Force Refresh, the order switches and the filling of the episode
// list from the store.

#include "app/mainwindow.h"
#include "app/mainwindow_showaction.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "engine/episodelist.h"
#include "engine/episodeloading.h"
#include "engine/providernotice.h"
#include "engine/selectedlists.h"
#include "engine/showsearch.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

// The id object of an episode list item lives in its data, as a show list item's does.
constexpr int EpisodeIDRole = TfmTLMR::ShowIDRole;

} // namespace

void TfmTLMR::connectEpisodes() {
    connect(btnGetEpisodes, &QPushButton::clicked, this, [this] { btnGetEpisodesClick(btnGetEpisodes); });
    connect(btnForceRefresh, &QPushButton::clicked, this, &TfmTLMR::btnForceRefreshClick);
    connect(rbAirDateSort, &QRadioButton::toggled, this, &TfmTLMR::ChangeSortOrderClick);
    connect(cbContinuousNumbering, &QCheckBox::toggled, this, &TfmTLMR::ChangeSortOrderClick);
    connectEpisodeList();
}

void TfmTLMR::btnGetEpisodesClick(QObject* Sender) {
    Q_UNUSED(Sender);
    // The load pumps messages while its header shows; a second one meanwhile is dropped.
    if (m_loadingEpisodes)
        return;
    const QScopedValueRollback<bool> loading(m_loadingEpisodes, true);
    const UserAction action(*this);
    emit episodesRequested(CurrentShowID);

    lbEpisodesFound->clear();
    if (lbSeriesFound->selectedItems().isEmpty() && !OpeningFromHistory) {
        UpdateEpisodesSelectedLabel();
        return;
    }
    // Only another show empties the Selected lists, not a reload or a forced refresh of the same one.
    if (Prefs.ClearListsOnNewShow && CurrentShowID != -1 && CurrentShowID != m_listedShowID)
        selectedLists().ClearEpisodeOrFileList(SelectedListsClear::Both);
    {
        const WindowBusy busy(*this);
        const HeaderBusy header(*this, HeaderEpisodes);
        const QList<ProviderFailure> failures = UpdateEpisodesIfNeeded(CurrentShowID);
        FillEpisodesList(CurrentShowID);
        tellProviderFailures(ProviderAction::EpisodeList, failures, lbEpisodesFound->count() > 0);
        m_listedShowID = CurrentShowID;
        QString provider;
        qint64 providerID = -1;
        // A show without a stored row gets no history row; that is no error here.
        if (LongShowIDToProvider(CurrentShowID, provider, providerID))
            WriteHistoryRow(m_store, provider, providerID);
        BuildHistoryMenus();
    }
    // Fetched titles and dates reach the names of listed episodes.
    UpdateEpisodeNames();
    UpdateEpisodesSelectedLabel();
}

QList<ProviderFailure> TfmTLMR::UpdateEpisodesIfNeeded(qint64 ShowID) {
    const EpisodeLoadSettings settings{DataLanguage(), Prefs.TVShowYearFirstSeasonFirstEpisode,
                                       Prefs.IgnoreSeason0ForEpisodes};
    const EpisodeLoadOutcome outcome = ::UpdateEpisodesIfNeeded(m_store, ShowID, settings);
    if (outcome.YearUpdated)
        reCaptionShowItem(outcome.Provider, outcome.ProviderID);
    return outcome.Failures;
}

void TfmTLMR::reCaptionShowItem(const QString& Provider, qint64 ProviderID) {
    const qint64 showID = ProviderToLongShowID(Provider, ProviderID);
    if (showID == -1)
        return;
    for (int i = 0; i < lbSeriesFound->count(); ++i) {
        QListWidgetItem* item = lbSeriesFound->item(i);
        if (item->data(ShowIDRole).toLongLong() != showID)
            continue;
        if (const auto found = SearchResultListItem(m_store, Provider, ProviderID, Prefs.DataProviderCount)) {
            item->setText(found->Text);
            item->setData(DisplayTextRole, found->Display);
        }
        return;
    }
}

void TfmTLMR::FillEpisodesList(qint64 ShowID) {
    QString provider;
    qint64 providerID = -1;
    if (!LongShowIDToProvider(ShowID, provider, providerID))
        return;
    // Only TheTVDB has a DVD order.
    const bool tvdb = provider == QLatin1String("TVDB");
    rbDVDSortOrder->setVisible(tvdb);
    if (!tvdb)
        rbAirDateSort->setChecked(true);

    const QList<EpisodeListItem> items =
        LoadEpisodeListItems(m_store, {provider, providerID, DataLanguage(), !rbAirDateSort->isChecked(),
                                       cbContinuousNumbering->isChecked()});
    lbEpisodesFound->setUpdatesEnabled(false);
    for (const EpisodeListItem& entry : items) {
        auto* item = new QListWidgetItem(entry.Text);
        item->setData(EpisodeIDRole, entry.ID);
        lbEpisodesFound->addItem(item);
    }
    lbEpisodesFound->setUpdatesEnabled(true);
}

void TfmTLMR::ChangeSortOrderClick() {
    if (lbEpisodesFound->count() == 0)
        return;
    const UserAction action(*this);
    const WindowBusy busy(*this);
    const HeaderBusy header(*this, HeaderEpisodes, QStringLiteral("Sorting Episodes"));
    lbEpisodesFound->clear();
    if (CurrentShowID != -1)
        FillEpisodesList(CurrentShowID);
}

void TfmTLMR::btnForceRefreshClick() {
    if (IsBusy() || lbSeriesFound->selectedItems().size() != 1 || CurrentShowID == -1)
        return;
    const UserAction action(*this);
    QString provider;
    qint64 providerID = -1;
    if (LongShowIDToProvider(CurrentShowID, provider, providerID))
        ForceRefreshEpisodes(m_store, provider, providerID, DataLanguage());
    {
        const WindowBusy busy(*this);
        const HeaderBusy header(*this, HeaderTVShowDetails);
        ShowTVShowDetails(true);
    }
    btnGetEpisodesClick(btnForceRefresh);
}
