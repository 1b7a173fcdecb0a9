#include "services/notifyform.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

QPointer<Tbcv_notifyForm> CurrentNotifyForm;

namespace {

constexpr int formWidth = 320;
constexpr int formMinHeight = 50;
constexpr int iconSize = 32;
constexpr int rightMargin = 16;

// Border styles of the settings record, in their fixed numbering.
enum { bsNone = 0, bsSingle = 1, bsSizeable = 2, bsDialog = 3, bsToolWindow = 4, bsSizeToolWin = 5 };

// A layout asks a label for its height at the width the layout offers, also beyond the label's
// maximum width; a wrapped text then counts too few lines. This one answers for the width it takes.
class WrappedLabel : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override {
        return QLabel::heightForWidth(qMin(width, maximumWidth()));
    }
};

QLabel* makeLabel(QWidget* parent, const QString& name) {
    auto* label = new WrappedLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPixmap stockPixmap(TMessageKind kind) {
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    switch (kind) {
    case mkWarning:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case mkError:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case mkConfirmation:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        break;
    }
    return QApplication::style()->standardIcon(which).pixmap(iconSize, iconSize);
}

QPixmap fitted(const QImage& image) {
    if (image.isNull())
        return {};
    return QPixmap::fromImage(
        image.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QPoint NotifyFormPosition(const QRect& screenGeometry, const QSize& formSize,
                          const TNotifySettings& settings) {
    const int left = screenGeometry.x() + screenGeometry.width() - formSize.width() - rightMargin;
    const int top = settings.PlaceAtBottom == 0 ? screenGeometry.y() + settings.TopMargin
                                                : screenGeometry.y() + screenGeometry.height() -
                                                      formSize.height() - settings.BottomMargin;
    return {left, top};
}

QPoint NotifyFormPosition(const QRect& screenGeometry, const QSize& formSize, const TNotifySettings& settings,
                          const QList<QRect>& taken) {
    constexpr int gap = 8;
    const QPoint nearEdge = NotifyFormPosition(screenGeometry, formSize, settings);
    const bool atBottom = settings.PlaceAtBottom != 0;
    QRect place(nearEdge, formSize);
    // Each step moves past one pop-up in the way, so the first free place found is the nearest one.
    for (qsizetype steps = 0; steps <= taken.size(); ++steps) {
        const auto inTheWay =
            std::find_if(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(place); });
        if (inTheWay == taken.end())
            return place.topLeft();
        if (atBottom)
            place.moveTop(inTheWay->top() - gap - place.height());
        else
            place.moveTop(inTheWay->top() + inTheWay->height() + gap);
        if (place.top() < screenGeometry.top() || place.bottom() > screenGeometry.bottom())
            break;
    }
    return nearEdge;
}

Tbcv_notifyForm::Tbcv_notifyForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("bcv_notifyForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(formWidth);
    setMinimumHeight(formMinHeight);

    pnTopGroup = new QWidget(this);
    pnTopGroup->setObjectName(QStringLiteral("pnTopGroup"));
    imgIcon = new QLabel(pnTopGroup);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    // The 16 pixels between picture and title belong to the picture, so a hidden one leaves no gap.
    imgIcon->setContentsMargins(0, 0, 16, 0);
    imgIcon->setFixedSize(iconSize + 16, iconSize);
    imgIcon->setAlignment(Qt::AlignCenter);
    lblTitle = makeLabel(pnTopGroup, QStringLiteral("lblTitle"));
    lblTitle->setMinimumHeight(32);
    lblTitle->setMaximumWidth(241);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);

    auto* top = new QHBoxLayout(pnTopGroup);
    top->setContentsMargins(8, 4, 8, 0);
    top->setSpacing(0);
    top->addWidget(imgIcon, 0, Qt::AlignTop);
    top->addWidget(lblTitle, 1);
    top->addStretch(0); // takes what the title's maximum width leaves, so the title stays at the left

    lblMessage = makeLabel(this, QStringLiteral("lblMessage"));
    lblMessage->setMaximumWidth(288);
    lblComment = makeLabel(this, QStringLiteral("lblComment"));
    lblComment->setMaximumWidth(288);
    QPalette grey = lblComment->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lblComment->setPalette(grey);

    // The panel sits 8 from the edges, the two labels 16.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(0);
    column->addWidget(pnTopGroup);
    column->addSpacing(2);
    lblMessage->setContentsMargins(8, 0, 8, 0);
    column->addWidget(lblMessage);
    column->addSpacing(4);
    lblComment->setContentsMargins(8, 0, 8, 0);
    column->addWidget(lblComment);

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setSingleShot(true);
    CloseTimer->setInterval(10000);
    connect(CloseTimer, &QTimer::timeout, this, &Tbcv_notifyForm::OnCloseWindow);

    for (QWidget* clickable : {static_cast<QWidget*>(imgIcon), static_cast<QWidget*>(lblTitle),
                               static_cast<QWidget*>(lblMessage), static_cast<QWidget*>(lblComment)})
        clickable->installEventFilter(this);
}

void Tbcv_notifyForm::showRequest(const NotificationRequest& request, const TNotifySettings& settings) {
    setBorderStyle(settings.BorderStyle);
    setWindowTitle(QStringLiteral("Tallowmere"));
    CloseTimer->setInterval(settings.DisplaySeconds * 1000);
    lblTitle->setText(request.title);
    lblMessage->setText(request.message);
    lblComment->setText(request.comment);
    setIcon(request);

    layout()->activate();
    resize(formWidth, qMax(formMinHeight, layout()->totalHeightForWidth(formWidth)));
    // Pop-ups still open keep their places; this one takes the nearest free one. It is placed by its
    // frame's corner, and its frame is as high as theirs: each one's frame counts, grown upward by
    // that much, so that neither frame covers the other.
    QList<QRect> taken;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && qobject_cast<Tbcv_notifyForm*>(w)) {
            const QRect frame = w->frameGeometry();
            taken << frame.adjusted(0, w->height() - frame.height(), 0, 0);
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    move(NotifyFormPosition(screen ? screen->geometry() : QRect(), size(), settings, taken));
    show();

    CloseTimer->start();
    // Paint now; user input waits, so no other handler runs inside the caller's operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tbcv_notifyForm::OnCloseWindow() {
    CloseTimer->stop();
    hide();
    deleteLater();
}

bool Tbcv_notifyForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        OnCloseWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tbcv_notifyForm::mousePressEvent(QMouseEvent* event) {
    event->accept();
    OnCloseWindow();
}

void Tbcv_notifyForm::setBorderStyle(int borderStyle) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    switch (borderStyle) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags |= Qt::Tool;
        break;
    case bsSizeable:
        break;
    default: // bsSingle, bsDialog: a title and a close button only
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    }
    setWindowFlags(flags);
}

void Tbcv_notifyForm::setIcon(const NotificationRequest& request) {
    QPixmap picture;
    bool visible = true;
    if (request.useAppIcon) {
        picture = QApplication::windowIcon().pixmap(iconSize, iconSize);
        visible = !picture.isNull();
    } else if (request.kind == mkCustom) {
        if (request.image)
            picture = fitted(*request.image);
        else if (!request.imageFile.isEmpty() && QFileInfo(request.imageFile).isFile())
            picture = fitted(QImage(request.imageFile));
        visible = !picture.isNull();
    } else {
        picture = stockPixmap(request.kind);
    }
    imgIcon->setPixmap(picture);
    imgIcon->setVisible(visible);
}

void ShowFallbackNotification(const NotificationRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w)) {
            owner = w;
            break;
        }
    }
    auto* form = new Tbcv_notifyForm(owner);
    CurrentNotifyForm = form;
    form->showRequest(request, NotifySettings);
}
