// SPDX-License-Identifier: GPL-3.0-or-later
// The window's profiles: the "Профиль" list of the user's and the package's profiles, which
// fills the controls, and "Сохранить профиль…", which writes them.
#include "frontend/profile.h"
#include "support/expected_texts.h"
#include "support/test_files.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace tolvarin;
namespace expected = tolvarin::expected;
using tolvarin::testing::control;
using tolvarin::testing::fileBytes;
using tolvarin::testing::WindowServices;
using tolvarin::testing::writeBytes;

// Each test writes small profile files, opens a window over them, acts on it with keys or clicks,
// and compares the controls, the collected messages and the files left behind. The folders,
// services and window are members, so the helpers work on the state that init() makes anew.
// Profiles that must be in the list when the window opens are written before makeForm().
class FormMainProfileTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> user_;
    std::unique_ptr<QTemporaryDir> shipped_;
    std::unique_ptr<WindowServices> services_;
    std::unique_ptr<Form_Main> form_;
    // The callback set in makeForm() reads this when the window asks, so a test may set it after
    // the window is made, as long as it does so before clicking the save button.
    QString answer_;  // what the save dialog answers

    QString userPath(const char* name) const {
        return user_->path() + QLatin1Char('/') + QString::fromUtf8(name);
    }
    void makeForm() {
        FormMainServices services = services_->services(programFolder_->path());
        // The real profile reader is plugged in, so the tests also cover its error texts, key and
        // line number included.
        services.readProfile = frontend::profileKeys;
        // The user's folder is made on the first save.
        services.profileFolders = {userPath("profiles"), shipped_->path()};
        services.chooseProfileFile = [this](QWidget*, const QString&) { return answer_; };
        form_ = std::make_unique<Form_Main>(services);
        form_->show();
    }
    QComboBox* profiles() const { return control<QComboBox>(*form_, "Combo_Profile"); }
    QString text(const char* name) const { return control<QLineEdit>(*form_, name)->text(); }
    bool checked(const char* name) const { return control<QCheckBox>(*form_, name)->isChecked(); }
    // Chooses the profile `name` as a keyboard user does, stepping through the list with the
    // arrow keys; each step chooses the profile it reaches.
    void choose(const char* name) {
        // Each step may fill the controls from a profile passed on the way, not only from the
        // target. From no choice (-1) to index 1 it presses Down twice and goes through index 0.
        // If the target is already chosen, no key is sent.
        QComboBox* list = profiles();
        list->setFocus();
        const int target = list->findText(QString::fromUtf8(name));
        // A failure here leaves only this helper; the calling test goes on to its own comparisons.
        QVERIFY(target >= 0);
        // A profile refused leaves nothing chosen: the steps end there.
        for (int step = 0; step <= list->count() && list->currentIndex() != target; ++step) {
            QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
            if (list->currentIndex() < 0) break;
        }
    }
    // Makes the user's profile folder when it is absent. A test that never calls this starts
    // without the folder.
    void writeProfile(const char* name, const QByteArray& bytes) {
        QDir().mkpath(userPath("profiles"));
        writeBytes(userPath("profiles/") + QString::fromUtf8(name), bytes);
    }

private slots:
    // Qt Test runs this before every test and every data row, so no profile or message carries
    // over from one row to the next.
    void init() {
        programFolder_ = std::make_unique<QTemporaryDir>();
        user_ = std::make_unique<QTemporaryDir>();
        shipped_ = std::make_unique<QTemporaryDir>();
        services_ = std::make_unique<WindowServices>();
        answer_.clear();
    }
    // Runs after a failed test too. The window goes first, while the services and folders it was
    // given still exist; init() replaces those only afterwards.
    void cleanup() { form_.reset(); }

    void theListAndTheButtonLieInTheFreeSpaceAndFollowInTheTabOrder() {
        makeForm();
        QComboBox* list = profiles();
        auto* save = control<QPushButton>(*form_, "Command_Save_Profile");
        QCOMPARE(list->accessibleName(), expected::kProfileListName);
        QCOMPARE(list->placeholderText(), expected::kProfileListName);
        // Nothing is chosen at the start, which is when a combo box shows its placeholder text.
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(save->text(), expected::kSaveProfileCaption);
        QCOMPARE(save->accessibleName(), expected::kSaveProfileName);
        // The casts give both pointers one type, without which the braced list can't be deduced.
        for (QWidget* added : {static_cast<QWidget*>(list), static_cast<QWidget*>(save)}) {
            QVERIFY(form_->rect().contains(added->geometry()));
            for (const char* name :
                 {"List_Times", "Label_Headline", "Command_Chart", "Check_Precise_Clock",
                  "Check_Verify", "Command_History", "Command_Test_20GB", "Command_Test_Many"}) {
                QVERIFY2(!control<QWidget>(*form_, name)->geometry().intersects(added->geometry()),
                         name);
            }
        }
        QVERIFY(!list->geometry().intersects(save->geometry()));
        // The 25 controls keep their defaults at a first start.
        QCOMPARE(text("Text_Size"), QStringLiteral("512"));
        QCOMPARE(text("Text_Measurement_Count"), QStringLiteral("16"));
        QVERIFY(checked("Check_Folder_Erase"));

        // Qt delivers Tab by focus, and QApplication::focusWidget() is null unless a window of the
        // program is active, so the test waits for activation before sending keys.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        // The starting control is not recorded itself: visits takes the focus after each of the
        // six presses.
        control<QWidget>(*form_, "Command_Test_20GB")->setFocus();
        QStringList visits;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visits.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visits,
                 (QStringList{"Check_Precise_Clock", "Check_Verify", "Command_Chart",
                              "Combo_Profile", "Command_Save_Profile", "Text_Combination"}));
    }

    void theListHoldsTheUsersProfilesAndThenThePackagesUnderTheirNames() {
        // "quick" lies in both folders, and the user's file hides the package's. An empty
        // defaults.ini is still listed, while notes.txt is not, so five files give three names.
        writeProfile("mine.ini", "size=1\n");
        writeProfile("quick.ini", "size=2\n");
        writeBytes(shipped_->path() + QStringLiteral("/quick.ini"), "size=3\n");
        writeBytes(shipped_->path() + QStringLiteral("/defaults.ini"), "");
        writeBytes(shipped_->path() + QStringLiteral("/notes.txt"), "");
        makeForm();
        QStringList names;
        QStringList paths;
        for (int i = 0; i < profiles()->count(); ++i) {
            names.append(profiles()->itemText(i));
            paths.append(profiles()->itemData(i).toString());
        }
        QCOMPARE(names, (QStringList{"mine", "quick", "defaults"}));
        QCOMPARE(paths.value(1), userPath("profiles/quick.ini"));
        // A profile saved meanwhile is there when the list opens next.
        writeProfile("later.ini", "");
        profiles()->showPopup();
        profiles()->hidePopup();
        QCOMPARE(profiles()->count(), 4);
    }

    void choosingAProfileFillsTheControlsAndDefaultsTheRest() {
        writeProfile("first.ini",
                     "[General]\nsize=100\npasses=12\nno-folder-erase=true\nprecise-clock=true\n"
                     "verify=true\nthreads=4\n");
        // Sets a single key and has no [General] line. Choosing it after "first" must bring the
        // size from 100 back to 512 and reset the three boxes, so values of the earlier profile
        // don't linger.
        writeProfile("second.ini", "files-portion=1\n");
        makeForm();
        choose("first");
        QCOMPARE(profiles()->currentText(), QStringLiteral("first"));
        QCOMPARE(text("Text_Size"), QStringLiteral("100"));
        QCOMPARE(text("Text_Measurement_Count"), QStringLiteral("12"));
        QCOMPARE(text("Text_Files_Portion"), QStringLiteral("10000"));
        QVERIFY(!checked("Check_Folder_Erase"));
        QVERIFY(checked("Check_Precise_Clock"));
        QVERIFY(checked("Check_Verify"));
        QVERIFY(services_->messages.messages.empty());

        choose("second");
        QCOMPARE(text("Text_Files_Portion"), QStringLiteral("1"));
        QCOMPARE(text("Text_Size"), QStringLiteral("512"));
        QVERIFY(checked("Check_Folder_Erase"));
        QVERIFY(!checked("Check_Precise_Clock"));
        QVERIFY(!checked("Check_Verify"));
    }

    void aProfileWithItsDriveChoosesTheDrive() {
        const QTemporaryDir drive;
        writeProfile("card.ini", "size=100\ndrive=" + drive.path().toUtf8() + "\n");
        writeProfile("gone.ini", "size=200\ndrive=" + drive.path().toUtf8() + "/gone\n");
        makeForm();
        choose("card");
        // The temporary folder's path may run through a symbolic link, so the canonical form is
        // compared.
        QCOMPARE(control<DriveSelector>(*form_, "Drive")->currentDrive(),
                 QFileInfo(drive.path()).canonicalFilePath());
        QCOMPARE(text("Text_Size"), QStringLiteral("100"));
        choose("gone");
        QCOMPARE(services_->messages.texts(),
                 QStringList{QStringLiteral("профиль ") + userPath("profiles/gone.ini") +
                             QStringLiteral(", ключ drive: нет такой папки: ") + drive.path() +
                             QStringLiteral("/gone")});
        // Still the 100 of "card", not the 200 of "gone": a refused drive keeps the profile's
        // other keys from being applied as well.
        QCOMPARE(text("Text_Size"), QStringLiteral("100"));
    }

    // Each row begins with a valid size=100, so a profile applied up to its error would show 100
    // instead of the default 512. The second column is only the end of the message; the test puts
    // the file's path before it.
    void aBadProfileIsSaidAndFillsNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("unknown key")
            << QByteArray("size=100\nsizes=1\n")
            << QStringLiteral(", строка 2, ключ sizes: нет такого параметра");
        QTest::newRow("bad value") << QByteArray("size=100\nthreads=x\n")
                                   << QStringLiteral(
                                          ", строка 2, ключ threads: --threads "
                                          "принимает целое число, а не \"x\"");
        // Nine characters against a limit of eight. This message names the key but no line.
        QTest::newRow("too long for its box")
            << QByteArray("size=100\ncombination=101001011\n")
            << QStringLiteral(", ключ combination: не более 8 знаков");
    }
    void aBadProfileIsSaidAndFillsNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        writeProfile("bad.ini", bytes);
        makeForm();
        choose("bad");
        QCOMPARE(services_->messages.texts(),
                 QStringList{QStringLiteral("профиль ") + userPath("profiles/bad.ini") + said});
        QCOMPARE(text("Text_Size"), QStringLiteral("512"));
        // choose() relies on this too: an index below zero ends its stepping.
        QCOMPARE(profiles()->currentIndex(), -1);
    }

    void savingWritesTheControlsAsAProfileThatTheListThenShows() {
        makeForm();
        control<QLineEdit>(*form_, "Text_Size")->setText(QStringLiteral("100"));
        control<QCheckBox>(*form_, "Check_Precise_Clock")->setChecked(true);
        control<QCheckBox>(*form_, "Check_Log_Full")->setChecked(false);
        // Given without an extension, in a folder that doesn't exist yet: the save has to make the
        // folder and add ".ini".
        answer_ = userPath("profiles/mine");
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Save_Profile"), Qt::LeftButton);
        QVERIFY(services_->messages.messages.empty());
        const QString written = QString::fromUtf8(fileBytes(userPath("profiles/mine.ini")));
        // Only the three changed settings are written, in alphabetical order. A box that was
        // unticked appears as its "no-" key set to true.
        QCOMPARE(written, QStringLiteral("[General]\nno-log-full=true\nprecise-clock=true\n"
                                         "size=100\n"));
        QCOMPARE(profiles()->currentText(), QStringLiteral("mine"));

        // The profile fills a window of defaults as the controls stood.
        form_.reset();
        makeForm();
        choose("mine");
        QCOMPARE(text("Text_Size"), QStringLiteral("100"));
        QVERIFY(!checked("Check_Log_Full"));
        QVERIFY(checked("Check_Precise_Clock"));
    }

    void savingOverAFifoIsRefusedAndSaid() {
        makeForm();
        // This name already ends in ".ini", so the save meets the FIFO itself. An ordinary open of
        // a FIFO for writing blocks until a reader comes, so the refusal has to come before such
        // an open or the test would hang.
        const QString fifo = userPath("fifo.ini");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        answer_ = fifo;
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Save_Profile"), Qt::LeftButton);
        QCOMPARE(services_->messages.texts(),
                 QStringList{QStringLiteral("Профиль не сохранён: ") + fifo +
                             QStringLiteral(": не обычный файл, а канал (FIFO)")});
        // The path must still hold something other than a regular file, which shows that the save
        // didn't replace the FIFO.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below
// it.
QTEST_MAIN(FormMainProfileTest)
#include "form_main_profile_test.moc"
