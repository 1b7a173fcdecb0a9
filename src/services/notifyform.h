#pragma once

#include "services/notify.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

// Top-left corner of a pop-up of the given size on a screen with the given geometry. The origin of the
// screen counts, so a pop-up on a second screen lands on that screen.
QPoint NotifyFormPosition(const QRect& screenGeometry, const QSize& formSize,
                          const TNotifySettings& settings);

// The same for a pop-up while others are open (the frames of those in taken): the free place nearest to the
// screen edge the pop-ups sit at, stacked away from it. When no place is left before the far edge,
// the pop-up starts again at the near edge.
QPoint NotifyFormPosition(const QRect& screenGeometry, const QSize& formSize, const TNotifySettings& settings,
                          const QList<QRect>& taken);

// The small notification window in the corner of the screen. It never takes the focus and releases
// itself on a click or when its timer runs out.
class Tbcv_notifyForm : public QWidget {
    Q_OBJECT
public:
    explicit Tbcv_notifyForm(QWidget* owner = nullptr);

    // Fills the window from a request, gives it the size its contents need, places it on the primary
    // screen, shows it and starts the close timer.
    void showRequest(const NotificationRequest& request, const TNotifySettings& settings);

    QLabel* imgIcon = nullptr;
    QLabel* lblComment = nullptr;
    QLabel* lblMessage = nullptr;
    QTimer* CloseTimer = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* pnTopGroup = nullptr;

public slots:
    void OnCloseWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setBorderStyle(int borderStyle);
    void setIcon(const NotificationRequest& request);
};

// The pop-up shown last; earlier ones stay until they close themselves.
extern QPointer<Tbcv_notifyForm> CurrentNotifyForm;
