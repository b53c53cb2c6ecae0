// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drive_facts.h"
#include "platform/mounts.h"
#include "support/expected_texts.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/locked_combo_box.h"
#include "window/window_icon.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tolvarin;
using tolvarin::testing::control;
using tolvarin::testing::WindowServices;

namespace {

// Checks that a newly built main window has the texts, places, states and keyboard order its users
// know. One table holds a row per control, and helpers turn widgets and rows into values that
// compare directly. The table test runs once for each row, and the keyboard test uses the same
// rows sorted by tab number. The other tests look at the window as a whole or drive single
// controls, such as the drive list and the locked combo box. Each test builds its own Form_Main on
// services and a program folder that init() has just renewed.
enum Flag {
    None = 0,
    Hidden = 1,
    Disabled = 2,
    Locked = 4,
    Checked = 8,
    Bold = 16,
    MaxLength8 = 32,
};

// The window's controls as the program's users know them: places in twips (15 a pixel).
struct ExpectedControl {
    // Object name of the widget. It finds the widget in the form, labels the row in the test's
    // output and identifies it in the focus chain.
    const char* name;
    // Class name as QObject::inherits() takes it, so a subclass passes too: the drive selector and
    // the locked lists are entered as plain "QComboBox".
    const char* kind;
    QString content;  // caption, text, or items joined by '|'
    int left, top, width, height;
    // Place in the tab order. The 25 rows use 0 to 24 once each, labels included, although labels
    // are later dropped from the expected focus chain.
    int tab;
    // Bits of Flag joined with |. An absent bit is an expectation as well: without Hidden the
    // control must not be hidden, without Bold its font must not be bold.
    int flags;
    // Words of the tooltip without markup; an empty string means the control must have none.
    // List_Times is the exception: its text holds the folder's path, so the test builds it at run
    // time.
    QString toolTip;
};

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Its rows are not in tab order, and a test that needs another order has to sort a
// copy.
const std::vector<ExpectedControl>& expectedControls() {
    static const std::vector<ExpectedControl> rows = {
        {"Command_Test_20GB", "QPushButton", "20ГБ, 1 файл (см. исходники)", 120, 4800, 3372, 252,
         24, None, "Копирование файла \"File.20GB\" в количестве 1шт."},
        {"Command_Test_Many", "QPushButton", "Пакетная обработка (см. исходники)", 120, 4440, 3372,
         252, 23, None,
         "Многократный запуск стандартной кнопки создания файлов, но с применением различных "
         "настроек. Настройки задаются в исходном коде кнопки."},
        {"Check_Log_Full", "QCheckBox", "Подробный лог", 120, 3720, 3135, 255, 22, Checked,
         "Рекомендуется при ознакомлении с ПО."},
        {"Check_Log_Erase", "QCheckBox", "Очищать лог при создании файлов", 120, 3480, 3372, 255,
         21, None, ""},
        {"Text_Portion_Difference_Max", "QLineEdit", "2", 2520, 2040, 975, 285, 19, None, ""},
        {"Command_Format", "QPushButton", "Форматировать носитель", 3600, 4560, 3375, 375, 12,
         Hidden, ""},
        {"Text_Measurement_Count", "QLineEdit", "16", 2520, 1680, 975, 285, 4, None, ""},
        {"Combo_Cluster_Size", "QComboBox",
         "512|1024|2048|4096|8192|16384|32768|65536|131072|262144", 3240, 3600, 3135, 288, 10,
         Hidden | Disabled | Locked, ""},
        {"Combo_File_System", "QComboBox", "NTFS|FAT32|FAT", 3240, 3960, 3135, 288, 9,
         Hidden | Disabled | Locked, ""},
        {"Check_Drive_Format", "QCheckBox", "Форматировать носитель", 3480, 4680, 3375, 255, 8,
         Hidden, ""},
        {"Check_Folder_Erase", "QCheckBox", "Очищать после прохода", 120, 3120, 3135, 255, 7,
         Checked,
         "Желательная опция, т.к. NTFS начинает тормозить при достижении 200-300тыс. файлов в "
         "папке."},
        {"Check_Folder_Const", "QCheckBox", "Постоянная папка результатов", 120, 2880, 3375, 255, 6,
         None,
         "Для предотвращения какого-либо кеширования данных, данную опцию лучше не включать."},
        {"Text_Files_Portion", "QLineEdit", "10000", 2520, 840, 975, 285, 2, None, ""},
        {"List_Times", "QListWidget", "Окно результатов.", 3600, 120, 7935, 4155, 13, None, ""},
        {"Drive", "QComboBox", QString(), 120, 2400, 3375, 315, 5, None, ""},
        {"Text_Combination", "QLineEdit", "10100101", 2520, 120, 975, 285, 0, MaxLength8, ""},
        {"Command_Test_One", "QPushButton", "Начать создание файлов", 120, 4080, 3375, 252, 11,
         Bold, "Стандартное создание файлов с использованием настроек пользователя."},
        {"Text_Portion_Count", "QLineEdit", "20", 2520, 1320, 975, 285, 3, None, ""},
        {"Text_Size", "QLineEdit", "512", 2520, 480, 975, 285, 1, None, ""},
        {"Label_Portion_Difference_Max", "QLabel", "Макс. разница порций, сек", 120, 2040, 2295,
         255, 20, None,
         "Если в рамках порций с одинаковым номером фиксируется большая дельта по времени записи "
         "- будет выдана информация в окно результатов."},
        {"Label_Measurement_Count", "QLabel", "Проходов (от 10)", 120, 1680, 2295, 255, 18, None,
         "Сколько раз будет записана каждая порция файлов."},
        {"Label_Files_Portion", "QLabel", "Файлов в порции (>=10000 или =1)", 120, 840, 2295, 375,
         17, None,
         "Количество файлов, в рамках которого идет оценка времени записи на носитель. "
         "Оптимальное значение - 10000, т.к. при 200-300тыс. файлов NTFS начинает тормозить."},
        {"Label_Combination", "QLabel", "Биты в байте файла", 120, 120, 2295, 255, 16, None,
         "Формирование байта для тестового файла. Предполагается противодействие механизмам "
         "кеширования данных ОС."},
        {"Label_Count", "QLabel", "Порций в проходе (от 3)", 120, 1320, 2295, 255, 15, None,
         "Количество оцениваемых порций файлов для расчета усредненного времени их записи. Первая "
         "порция всегда игнорируется как технически проблемная."},
        {"Label_Size", "QLabel", "Размер файла, байтов", 120, 480, 2295, 255, 14, None,
         "Размер тестового файла в байтах. Сохраняется в директории ПО."},
    };
    return rows;
}

// Reads a widget's content in the form the table uses. QAbstractButton covers push buttons and
// check boxes alike, and the items of combo boxes and lists are joined with '|', so three file
// systems read "NTFS|FAT32|FAT".
QString contentOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
        return items.join(QLatin1Char('|'));
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
        return items.join(QLatin1Char('|'));
    }
    // A widget of another kind gives a null string, which differs from any non-empty content in
    // the table.
    return QString();
}

// A tooltip as the user reads it: its words, without the markup that lays them out.
QString toolTipAsRead(const QString& toolTip) {
    // Plain text is returned untouched, because reading it as HTML would fold its line breaks and
    // runs of spaces.
    if (!Qt::mightBeRichText(toolTip)) return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText().trimmed();
}

// Converts a row's twips to whole pixels, rounding the four values separately: a width of 3372 is
// 224.8 and becomes 225, a height of 252 is 16.8 and becomes 17. A whole number of twips divided
// by 15 never ends in exactly one half, so there are no ties to settle.
QRect pixelsOf(const ExpectedControl& row) {
    auto px = [](int twips) { return qRound(twips / 15.0); };
    return QRect(px(row.left), px(row.top), px(row.width), px(row.height));
}

}  // namespace

// The forms are local to the test functions, so a form is gone before init() replaces the folder
// and the services it was built on. Keep that order if a form ever becomes a member.
class FormMainControlsTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it; destroying a QTemporaryDir deletes its
    // folder. Being declared first, it is destroyed after the services.
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<WindowServices> services_;
    // Needs both pointers set, so it may be called only once init() has run.
    FormMainServices services() { return services_->services(programFolder_->path()); }

private slots:
    // Qt Test calls this before each test function and before each data row, so the 25 rows of the
    // table test get 25 folders and sets of services. Tests that count the chooser's questions or
    // expect no messages depend on this.
    void init() {
        programFolder_ = std::make_unique<QTemporaryDir>();
        // If this fails, init() returns early and Qt Test does not run the test function, so no
        // form is built without a folder.
        QVERIFY(programFolder_->isValid());
        services_ = std::make_unique<WindowServices>();
    }

    // Qt Test calls this once to collect the rows, then runs the function of the same name without
    // "_data" for each of them. A row carries only its index into the table, so ExpectedControl
    // needs no meta-type.
    void controlIsThatOfTheWindow_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < expectedControls().size(); ++i) {
            // The cast matters: the value's type must be exactly that of the column, and
            // std::size_t is not int.
            QTest::newRow(expectedControls()[i].name) << int(i);
        }
    }
    // Compares one control with its row on a form that is never shown, so the results describe the
    // state the constructor leaves behind.
    void controlIsThatOfTheWindow() {
        QFETCH(int, index);
        const ExpectedControl& row = expectedControls()[index];
        Form_Main form(services());
        // Searched as a plain QWidget, so that a missing control and one of the wrong class fail
        // with different checks.
        auto* widget = form.findChild<QWidget*>(QString::fromLatin1(row.name));
        if (widget == nullptr) QFAIL(row.name);
        QVERIFY2(widget->inherits(row.kind), row.name);
        // Only the drive list has a null content, since its items depend on the machine's mounts.
        // An empty but non-null text would still be compared.
        if (!row.content.isNull()) QCOMPARE(contentOf(widget), row.content);
        QCOMPARE(widget->geometry(), pixelsOf(row));
        // The results list names the folder its log goes to, which is the test's own.
        const QString expectedToolTip =
            QByteArrayView(row.name) == "List_Times"
                ? QStringLiteral("Папка программы (Лог.txt): ") + programFolder_->path()
                : row.toolTip;
        QCOMPARE(toolTipAsRead(widget->toolTip()), expectedToolTip);
        // isHidden() is true only for a control hidden in its own right. isVisible() would be
        // false for all of them here, because the form itself is not shown.
        QCOMPARE(widget->isHidden(), (row.flags & Hidden) != 0);
        QCOMPARE(widget->isEnabled(), (row.flags & Disabled) == 0);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QVERIFY2(!combo->isEditable(), row.name);
            // The Locked bit is read only for a LockedComboBox; the drive list is a combo box
            // without a lock. The lockable lists must also start with nothing selected, which is
            // index -1.
            if (auto* lockable = qobject_cast<LockedComboBox*>(combo)) {
                QCOMPARE(lockable->isLocked(), (row.flags & Locked) != 0);
                QCOMPARE(lockable->currentIndex(), -1);
            }
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QCOMPARE(box->isChecked(), (row.flags & Checked) != 0);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // 32767 is QLineEdit's default limit, so boxes without MaxLength8 must not have had
            // one set.
            QCOMPARE(edit->maxLength(), (row.flags & MaxLength8) ? 8 : 32767);
        }
        QCOMPARE(widget->font().bold(), (row.flags & Bold) != 0);
    }

    // Counts the tooltips in the whole window, so that one added anywhere is noticed. The table
    // gives twelve, six on labels and six on buttons and check boxes; the results list makes
    // thirteen and Check_Precise_Clock fourteen.
    void onlyTheThirteenControlsCarryToolTips() {
        Form_Main form(services());
        // The settings' tooltips sit on their labels; besides them the buttons' and the results
        // list's, which names the program folder. Beyond the 25, "Точное время" says what it does.
        QStringList withToolTip;
        // The search goes through all levels of children, so widgets nested inside other controls
        // are counted too.
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (!widget->toolTip().isEmpty()) withToolTip.append(widget->objectName());
        }
        QCOMPARE(withToolTip.size(), 14);
        QVERIFY(withToolTip.contains(QStringLiteral("Check_Precise_Clock")));
    }

    // The opening line has to appear both in the list widget and in the lines the form's results
    // list reports, which are read separately here.
    void resultsListStartsWithItsOneLine() {
        Form_Main form(services());
        auto* list = control<QListWidget>(form, "List_Times");
        QCOMPARE(list->count(), 1);
        QCOMPARE(form.resultsList().lines(), QStringList{expected::kResultsWindowLine});
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(!list->isSortingEnabled());
    }

    void driveListOffersMountsAndAFolderChooser() {
        QTemporaryDir folder;
        // References rather than copies: the counter is read again after each choice, and an
        // answer set halfway through the test reaches the chooser the form already uses.
        const int& asked = services_->folderChooser.asked;
        QString& answer = services_->folderChooser.answer;
        Form_Main form(services());
        auto* drive = control<DriveSelector>(form, "Drive");
        QCOMPARE(drive->itemText(drive->count() - 1), expected::kOtherFolderEntry);
        QVERIFY(drive->drives().contains(QStringLiteral("/")));
        // Other programs may mount meanwhile; the list follows, once its event has come.
        for (const MountedDrive& mount : listMountedDrives()) {
            QTRY_VERIFY2(drive->drives().contains(mount.mountPoint), qPrintable(mount.mountPoint));
        }
        QCOMPARE(drive->currentDrive(), mountPointHolding(QDir::currentPath()));

        // Cancelled: the drive stays as it was.
        const QString before = drive->currentDrive();
        // Selecting the last entry is what asks for a folder. A combo box signals a change only
        // when its index really changes, so the second choice below works only if cancelling has
        // moved the selection back to the earlier drive.
        drive->setCurrentIndex(drive->count() - 1);
        QCOMPARE(asked, 1);
        QCOMPARE(drive->currentDrive(), before);

        // Chosen: the folder becomes a drive of its own and is selected.
        answer = folder.path();
        // The position is worked out again at each use, because adding a folder lengthens the list
        // while the chooser's entry stays last.
        drive->setCurrentIndex(drive->count() - 1);
        QCOMPARE(asked, 2);
        QCOMPARE(drive->currentDrive(), folder.path());
        QCOMPARE(drive->itemText(drive->count() - 1), expected::kOtherFolderEntry);
        QVERIFY(services_->messages.messages.empty());
    }

    // Hovering a drive names its file system and the device under it as udev does; the
    // folder chooser's entry is no drive and tells nothing.
    void driveItemsTellTheirFileSystemAndDevice() {
        Form_Main form(services());
        auto* drive = control<DriveSelector>(form, "Drive");
        // The position within drives() serves as the item's index, which relies on both being in
        // the same order with the chooser's entry after the drives.
        const int root = int(drive->drives().indexOf(QStringLiteral("/")));
        QVERIFY(root >= 0);
        const QStringList lines =
            drive->itemData(root, Qt::ToolTipRole).toString().split(QLatin1Char('\n'));
        // The expected facts are probed on the machine running the test, so the check holds for
        // whatever disk or file system lies under "/".
        const DriveFacts facts = probeDrive(QStringLiteral("/"));
        // value() gives an empty string when a line is absent, so a tooltip that is too short
        // fails the comparison instead of reading past the end.
        QCOMPARE(lines.value(0), expected::kDriveToolTipFileSystem + facts.fileSystemType +
                                     QStringLiteral(" (") + facts.source + QLatin1Char(')'));
        if (!facts.device) {
            QCOMPARE(lines.value(1), expected::kDriveToolTipNoDevice);
        } else {
            // The device's name has a fixed place on the second line. Vendor, model and bus are
            // looked for in any line, and only when the probe found them.
            QCOMPARE(lines.value(1), expected::kDriveToolTipDevice + facts.device->name);
            if (facts.device->vendor) {
                QVERIFY(lines.contains(expected::kDriveToolTipVendor + *facts.device->vendor));
            }
            if (facts.device->model) {
                QVERIFY(lines.contains(expected::kDriveToolTipModel + *facts.device->model));
            }
            if (facts.device->bus) {
                QVERIFY(lines.contains(expected::kDriveToolTipBus + *facts.device->bus));
            }
        }
        QVERIFY(drive->itemData(drive->count() - 1, Qt::ToolTipRole).toString().isEmpty());
    }

    // Checks the order twice: first through the focus chain, which includes hidden controls, then
    // with real Tab presses, which skip them. Of 25 rows, 6 are labels, leaving 19 in the chain; 4
    // of those are hidden, leaving 15, and the 3 later controls bring the visits to 18.
    void keyboardOrderFollowsTheTabColumn() {
        Form_Main form(services());
        QWidget* const first = control<QLineEdit>(form, "Text_Combination");
        // The focus chain holds the controls that can take the focus, hidden ones included, in
        // tab order; labels take none.
        std::vector<ExpectedControl> byTab = expectedControls();
        // std::sort does not keep the order of equal elements, which does no harm here because no
        // two rows share a tab number.
        std::sort(byTab.begin(), byTab.end(),
                  [](const ExpectedControl& a, const ExpectedControl& b) { return a.tab < b.tab; });
        QStringList expectedChain;
        for (const ExpectedControl& row : byTab) {
            // Wrapped in QByteArray to compare the characters; two const char pointers would be
            // compared by address.
            if (QByteArray(row.kind) != "QLabel") expectedChain.append(row.name);
        }
        for (QLabel* label : form.findChildren<QLabel*>()) {
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
        QStringList chain;
        QWidget* widget = first;
        // The chain is a ring, so the first widget is recorded before the walk checks whether it
        // has come back to it. Widgets whose names are not expected are passed over.
        do {
            if (expectedChain.contains(widget->objectName())) chain.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != first && chain.size() < 100);
        QCOMPARE(chain, expectedChain);

        // The Tab key visits the controls that take the focus, and nothing else.
        form.show();
        // Keyboard focus belongs to the active window. Until this one is active,
        // QApplication::focusWidget() may be null, and the key presses below would have no target.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), first);
        // The controls beyond the 25 follow them.
        const QStringList expectedVisits = {"Text_Size",
                                            "Text_Files_Portion",
                                            "Text_Portion_Count",
                                            "Text_Measurement_Count",
                                            "Drive",
                                            "Check_Folder_Const",
                                            "Check_Folder_Erase",
                                            "Command_Test_One",
                                            "List_Times",
                                            "Text_Portion_Difference_Max",
                                            "Check_Log_Erase",
                                            "Check_Log_Full",
                                            "Command_Test_Many",
                                            "Command_Test_20GB",
                                            "Check_Precise_Clock",
                                            "Check_Verify",
                                            "Command_Chart",
                                            "Text_Combination"};
        QStringList visits;
        for (int i = 0; i < expectedVisits.size(); ++i) {
            // The target is looked up anew for each press, since the previous Tab moved the focus.
            // The last press must land on Text_Combination again, which shows that the order
            // closes into a ring.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visits.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visits, expectedVisits);
    }

    void windowFrameAndLook() {
        Form_Main form(services());
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("Tolvarin v.1.0 FINAL (" TOLVARIN_MAKER_ADDRESS ")"));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), QSize(775, 340));
        QCOMPARE(form.maximumSize(), QSize(775, 340));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        const QImage icon = drawWindowIconImage();
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(icon.depth(), 24);
        // Images of different formats compare as unequal, so the pixmap is first brought to the
        // 24-bit format of the drawn icon. Asking for 64 by 64 matches the drawn size.
        QCOMPARE(form.windowIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_RGB888),
                 icon);
        // Asks the form, not the application, which child would take the focus, so it works
        // although the window is never shown.
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "Text_Combination"));
    }

    void fontsCarryCyrillic() {
        Form_Main form(services());
        // Ё and ё are spelled out in the alphabet because they lie outside the continuous А to я
        // range of Unicode; a loop over that range would miss them.
        const QString letters = QStringLiteral(
            "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрст"
            "уфхцчшщъыьэюя№");
        for (QWidget* widget :
             {static_cast<QWidget*>(&form), control<QWidget>(form, "Command_Test_One"),
              control<QWidget>(form, "List_Times")}) {
            // inFont() asks about the widget's own font, and a failure names both the widget and
            // the letter that is lacking.
            const QFontMetrics metrics(widget->font());
            for (const QChar letter : letters) {
                QVERIFY2(metrics.inFont(letter),
                         qPrintable(widget->objectName() + QLatin1Char(' ') + letter));
            }
        }
    }

    void startUpReadsTheSystemVersion() {
        Form_Main form(services());
        // Nothing is called between building the form and this check, so the constructor itself
        // must have filled in the version, and without showing a message.
        QCOMPARE(form.versionInfo().dwOSVersionInfoSize, 148u);
        QVERIFY(form.versionInfo().dwMajorVersion > 0);
        QVERIFY(services_->messages.messages.empty());
    }

    void combinationTakesAtMostEightCharacters() {
        Form_Main form(services());
        auto* edit = control<QLineEdit>(form, "Text_Combination");
        // Moves the cursor to the end without selecting. With text selected, the typed character
        // would replace it and the limit of eight would not be tested.
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("1"));
        QCOMPARE(edit->text(), QStringLiteral("10100101"));
        edit->clear();
        // Ten characters go into an empty box and the first eight stay; the rest are cut off, not
        // the whole insertion refused.
        edit->insert(QStringLiteral("1111000011"));  // as a paste puts it in
        QCOMPARE(edit->text(), QStringLiteral("11110000"));
        // The other boxes take any text, an empty one included.
        auto* size = control<QLineEdit>(form, "Text_Size");
        size->setText(QString());
        QCOMPARE(size->text(), QString());
    }

    // A locked list shows its item but the user cannot change it; unlocked it can be changed.
    void lockedListRefusesTheUser() {
        Form_Main form(services());
        auto* combo = control<LockedComboBox>(form, "Combo_File_System");
        // The list starts disabled and hidden. A disabled one ignores keys anyway, so without this
        // step the first check would pass whether or not the lock worked.
        combo->setEnabled(true);
        combo->show();
        // The lock stops the user, not the program: setting the index from code still works and
        // gives the Down key an item to move from.
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 0);
        combo->setLocked(false);
        // The same key now moves from 0 to 1, which also proves that the earlier press reached the
        // list and was refused by the lock.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
    }
};

// Supplies main() with a QApplication and runs the private slots. The moc output is included below
// because the Q_OBJECT class is defined in this source, not in a header.
QTEST_MAIN(FormMainControlsTest)
#include "form_main_controls_test.moc"
