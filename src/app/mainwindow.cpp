#include "app/mainwindow.h"

#include "catalogue/cache.h"
#include "catalogue/identities.h"
#include "catalogue/storelifecycle.h"
#include "services/datafolder.h"
#include "services/notify.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TfmTLMR::TfmTLMR(const StartupEnvironment& startup, QWidget* parent)
    : QMainWindow(parent), m_startup(startup)
{
    setObjectName(QStringLiteral("fmTLMR"));
    FormCreate();
}

TfmTLMR::~TfmTLMR()
{
    FormDestroy();
}

void TfmTLMR::FormCreate()
{
    const DataFolderResolution data =
        ResolveDataPath(m_startup.executablePath, m_startup.installPrefix, m_startup.env);
    if (!data.ok) {
        ShowMessageBox(data.error, mkError);
        return;
    }
    m_dataPath = data.folder;
    m_portable = data.portable;

    QString caption = QStringLiteral("Tallowmere");
    if (m_portable)
        caption += QStringLiteral(" - Running in Portable mode");
    setWindowTitle(caption);

    createMenus();

    // A new settings row takes the window's designed minimum size.
    DataPath = m_dataPath;
    if (OpenDatabase(m_store, DataPath, QRect(pos(), QSize(1247, 628))) == StoreStatus::Fatal)
        return;
    m_startedOk = true;
}

void TfmTLMR::FormDestroy()
{
    DoneDatabaseHelper(m_store);
    m_store.close();
}

void TfmTLMR::createMenus()
{
    MainMenu = new QMenuBar(this);
    setMenuBar(MainMenu);
    CommonMenu_Files = MainMenu->addMenu(QStringLiteral("File"));
    NotApple_Exit = CommonMenu_Files->addAction(QStringLiteral("Exit"));
    NotApple_Exit->setObjectName(QStringLiteral("NotApple_Exit"));
    NotApple_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(NotApple_Exit, &QAction::triggered, this, &TfmTLMR::btnQuitClick);
    NotApple_Help = MainMenu->addMenu(QStringLiteral("Help"));

    // The menu bar is hidden until Alt is pressed; shortcuts must work without it.
    addAction(NotApple_Exit);
    MainMenu->hide();
}

void TfmTLMR::btnQuitClick()
{
    close();
}
