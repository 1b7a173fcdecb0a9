// The show details panel of the main window: banner, texts, status, overview and the two links.

#include "app/mainwindow.h"
#include "catalogue/artwork.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "engine/cleantext.h"
#include "engine/providernotice.h"
#include "engine/showdetails.h"
#include "services/notify.h"
#include "services/webopen.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

// A label that acts on a left click, like a link.
class LinkClick : public QObject {
public:
    // The filter is parented to the label, so it is deleted with it and needs no owner of its own;
    // the underline and hand cursor make the label look like a link.
    LinkClick(QLabel* label, std::function<void()> onClick) : QObject(label), m_onClick(std::move(onClick)) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }

protected:
    // Only a left-button release on an enabled label runs the handler, and that event is consumed;
    // a label disabled by showTexts (LinksEnabled false) ignores clicks, and every other event
    // passes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->isEnabled()) {
            m_onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

const QString NoBanner = QStringLiteral("Banner not available");

} // namespace

void TfmTLMR::connectShowDetails() {
    QFont bold = LabelSeriesTitle->font();
    bold.setBold(true);
    LabelSeriesTitle->setFont(bold);
    // Each LinkClick is owned by its label, so the pointers from new are not kept.
    new LinkClick(urlProviderShow, [this] { urlProviderShowClick(); });
    new LinkClick(lblCopyProviderIDToClipboard, [this] { lblCopyProviderIDToClipboardClick(); });
    // The picture is stretched over the frame and takes no part in the layout's sizes.
    BannerImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    BannerImage->setScaledContents(true);
}

namespace {

// Texts from data are shown isolated for direction; the empty panel's texts are the program's own.
void showTexts(TfmTLMR& w, const ShowDetailsTexts& t, bool fromData) {
    // Only texts from data are wrapped for direction; Status is set as given in both cases.
    const auto shown = [fromData](const QString& text) { return fromData ? IsolatedText(text) : text; };
    // The unwrapped title is kept for the notice of the copied ID.
    w.ShowTitleText = t.Title;
    w.LabelSeriesTitle->setText(shown(t.Title));
    w.LabelFirstAired->setText(shown(t.FirstAired));
    w.LabelNetwork->setText(shown(t.Network));
    w.LabelStatus->setText(t.Status);
    w.memoOverview->setPlainText(fromData ? IsolatedLines(t.Overview) : t.Overview);
    QPalette palette = w.memoOverview->palette();
    // A placeholder overview is drawn in a lighter grey than a real one.
    palette.setColor(QPalette::Text,
                     t.OverviewIsPlaceholder ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x80, 0x80, 0x80));
    w.memoOverview->setPalette(palette);
    w.memoOverview->setVisible(true);
    w.urlProviderShow->setText(t.ProviderPageCaption);
    w.urlProviderShow->setEnabled(t.LinksEnabled);
    w.lblCopyProviderIDToClipboard->setText(t.CopyIDCaption);
    w.lblCopyProviderIDToClipboard->setEnabled(t.LinksEnabled);
}

} // namespace

void TfmTLMR::ShowTVShowDetails(bool ForceDownload) {
    if (CurrentShowID != -1) {
        // The banner frame is reset first, so a show whose banner cannot be loaded does not keep
        // the previous show's picture.
        BannerImage->setText(NoBanner);
        // When btnChangeLanguageTag returns -1, menuItemsLanguageClick runs with a null sender
        // before any data is read.
        if (btnChangeLanguageTag() == -1)
            menuItemsLanguageClick(nullptr);
        QString provider;
        qint64 number = -1;
        const bool decoded = LongShowIDToProvider(CurrentShowID, provider, number);
        QList<ProviderFailure> failures;
        std::optional<ShowDetailsRow> row;
        // A show just opened by its number (the search sets m_openedByNumberID around
        // SelectSeries) is read from the store, fresh row first, then the stored one, with no new
        // fetch, so failures stays empty; a forced download or an undecodable ID goes through
        // LoadShowDetails.
        if (CurrentShowID == m_openedByNumberID && !ForceDownload && decoded) {
            row = ReadFreshShow(m_store, provider, number, DataLanguage());
            if (!row)
                row = ReadStoredShow(m_store, provider, number, DataLanguage());
        } else {
            row = LoadShowDetails(m_store, CurrentShowID, DataLanguage(), ForceDownload, &failures);
        }
        // The last argument tells whether a row was found.
        tellProviderFailures(ProviderAction::ShowDetails, failures, row.has_value());
        if (row && decoded) {
            const ShowDetailsTexts texts =
                ShowDetailsTextsFor(*row, provider, number, Prefs.ShowNameStripColon);
            showTexts(*this, texts, true);
            // An unreadable banner file leaves the frame's caption; nothing is reported.
            const QString banner = ArtworkFileName(akBanner, CurrentShowID);
            QPixmap picture;
            if (!banner.isEmpty() && QFileInfo::exists(banner) && picture.load(banner))
                BannerImage->setPixmap(picture);
            ShowPageURL = texts.ShowPageURL;
            ProviderIDText = texts.ProviderIDText;
        } else {
            // With no row, or an ID that could not be decoded, the show is dropped and the check
            // below empties the panel.
            CurrentShowID = -1;
        }
    }
    if (CurrentShowID == -1)
        ClearTVShowDetails();
    // Lets the panel repaint before the caller goes on.
    QCoreApplication::processEvents();
}

void TfmTLMR::ClearTVShowDetails() {
    // With the ID at -1 both link handlers do nothing until a show is shown again.
    CurrentShowID = -1;
    BannerImage->setText(NoBanner);
    showTexts(*this, EmptyShowDetailsTexts(), false);
}

void TfmTLMR::urlProviderShowClick() {
    if (CurrentShowID != -1 && !ShowPageURL.isEmpty())
        OpenWebAddress(ShowPageURL);
}

void TfmTLMR::lblCopyProviderIDToClipboardClick() {
    // Nothing is copied or announced without a current show and an ID text.
    if (CurrentShowID == -1 || ProviderIDText.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(ProviderIDText);
    const CopiedIDNotice notice = CopiedIDNotification(ShowTitleText, ProviderIDText);
    Notify(notice.Title, notice.Message, QString(), true);
}
