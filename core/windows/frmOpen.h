#pragma once
// The Open Data File dialog: the user picks the year file to work on. Choosing
// a file moves the book to the file, runs the schema checks and the load
// of the main window, and remembers the folder. It also leads to a new
// institution's file and to the imports.

#include <QDialog>
#include <QString>
#include <QRect>
#include <functional>
#include <memory>

struct YearFile;
class FolderTreeModel;
class QAbstractFileIconProvider;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QTreeView;
class ctrl_SkinableButton;
class ctrl_SkinableForm;
class ctrl_TimerLabel;

class frmOpen : public QDialog {
    Q_OBJECT
public:
    // ImportOnly: Tools "Import Data", with Import and Exit alone.
    enum class Buttons { All, ImportOnly };
    explicit frmOpen(QWidget* parent = nullptr, Buttons buttons = Buttons::All);
    ~frmOpen() override;

    // Start-up: shows the dialog modally while no file is open. True when a
    // file was opened (the session's dataFile names it), false when the user
    // left without one (the program is then to end).
    static bool chooseAtStartup(QWidget* parent);
    // Tools "Open Cash Book": shows the dialog without making it modal.
    static frmOpen* showModeless(QWidget* parent);
    // Tools "Import Data": shows the dialog modally; ImportOnly also puts Import in
    // old-format mode.
    static void showModal(QWidget* parent, Buttons buttons);
    bool importOnly() const { return m_buttons == Buttons::ImportOnly; }

    // What Import does: the old-format import of the file named, or the DOS import.
    // It is the run's and outlives the dialog (start: Dos). OldFormat: the main
    // window's load, Ok on an old-format file, the old-format import itself; Dos:
    // the DOS import's menu item, and Import as it hands a file over.
    enum class ImportMode { Dos, OldFormat };
    static ImportMode importMode();
    static void setImportMode(ImportMode mode);

    // Tests: stands in for the load of a chosen file, which the session then
    // names. Unset: the main window's openYear when there is a main window, else
    // the file is loaded into the session state only. The open dialog's schema
    // checks ride along with the load (YearLoader::setOpenChecksPending).
    static void setFileLoader(std::function<void()> loader);

    // What the dialog asks of the main window; the main window fills it in
    // while it lives. Any member may be unset (no main window).
    struct MainWindowLink {
        // its openYear: all or nothing; moved runs once the session names the file
        std::function<bool(const YearFile&, const std::function<void()>& moved)> openYear;
        std::function<void()> login;          // the login over the main window
        std::function<void()> showDayGrid;    // after a login that a new file asked for
        std::function<void()> reopenChart;    // the chart again, when it is the view on show
        std::function<void()> show;           // bring the main window up after an open
        std::function<QRect()> viewportRect;  // global place of the day view; empty when hidden
    };
    static void setMainWindowLink(MainWindowLink link);

    // The year and prefix of the last file this dialog loaded (for the run).
    static qint16 lastOpenYear();
    static QString lastOpenPrefix();
    static void resetLastOpen(); // tests: also Import's mode back to Dos

    // The folder shown (the data folder). setFolder shows it in the folder view,
    // also under a hidden level such as ~/.local/share.
    QString folder() const;
    void setFolder(const QString& path);
    // Fills the file list from the folder: *.mdb in any letter case.
    void refreshFiles();

    // Handlers.
    void cbOk_Click();
    void cbCancel_Click();
    void cbNew_Click();
    void cbImport_Click();
    void cbXLImport_Click();
    void cbData_Click();
    void fileOpen_Click(QListWidgetItem* item);

    // Controls.
    ctrl_SkinableForm* skinForm = nullptr;
    QLabel* lblImport = nullptr;
    ctrl_TimerLabel* lblTimer = nullptr;
    QLineEdit* tbPath = nullptr;
    QListWidget* fileOpen = nullptr;
    QLabel* lblFolder = nullptr;  // the path of the folder shown
    QTreeView* dirOpen = nullptr;
    FolderTreeModel* dirModel = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;
    ctrl_SkinableButton* cbNew = nullptr;
    ctrl_SkinableButton* cbImport = nullptr;
    ctrl_SkinableButton* cbXLImport = nullptr;
    ctrl_SkinableButton* cbData = nullptr;  // back to the user's data folder

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void unloadDialog(int result);
    void dirOpen_Change(const QString& path);
    QString startFolder() const;
    // True when the command line asks for the program's own folder as the
    // first folder shown (the switch "p" or "path", with or without "/" or "-").
    static bool programFolderAsked();
    // The name box's text: a name in the folder shown, a path to a file (its folder is
    // then shown), or a folder (shown, nothing opens). File gives the folder and name.
    enum class Typed { File, Folder, Refused };
    Typed takeTyped(QString& folder, QString& name);
    void refuseTyped(const QString& why);
    // The Create New dialog for folder; this dialog stays unless a file was made.
    void newInstitution(const QString& folder);
    void scrollToFolder();
    // folder: where the import made its year files (empty: none); the list follows it.
    void showFolderAfterImport(const QString& folder);

    Buttons m_buttons = Buttons::All;
    QString m_folder;
    bool m_centred = false;
    bool m_followFolder = true;
    QTimer* m_folderScroll = nullptr;
    QListWidgetItem* m_currentBeforePress = nullptr;
    // The folder model's, first without icons, then with the theme's; both outlive it (its
    // thread may still ask the first).
    std::unique_ptr<QAbstractFileIconProvider> m_plainIcons, m_folderIcons;
};
