// SPDX-License-Identifier: GPL-3.0-or-later
// The window's look: its 25 controls with their texts, tooltips, places and keyboard order.

#include "engine/settings_table.h"
#include "language/user_language.h"
#include "window/drive_selector.h"
#include "window/folder_chooser.h"
#include "window/form_main.h"
#include "window/kept_preferences.h"
#include "window/locked_combo_box.h"
#include "window/readable_tool_tip.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <utility>
#include <vector>

namespace tolvarin {

namespace {

// A setting's caption, tooltip or help in the language in use.
QString settingText(const char* sourceText) { return uiText(kSettingsTableContext, sourceText); }

// Places are kept in twips, the unit the window was laid out in: 15 twips make a pixel.
int pixels(int twips) { return qRound(twips / 15.0); }

template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    return widget;
}

// A setting's text box and its label stand in one row of the settings column: the label on the
// left, the box on the right, both at `top`.
QLineEdit* settingTextBox(QWidget* parent, const char* name, int top) {
    const SettingRow& row = settingRow(name);
    auto* text =
        place(new QLineEdit(row.defaultValueText(), parent), row.name, 2520, top, 975, 285);
    if (row.maxLength > 0) text->setMaxLength(row.maxLength);
    // A screen reader names the box by its label's caption, as a sighted user reads it.
    text->setAccessibleName(settingText(row.caption));
    return text;
}

// The setting's label carries its tooltip; `height` leaves room for a caption of two lines.
QLabel* settingLabel(QWidget* parent, const char* name, int top, int height) {
    const SettingRow& row = settingRow(name);
    auto* label =
        place(new QLabel(settingText(row.caption), parent), row.labelName, 120, top, 2295, height);
    label->setWordWrap(true);
    label->setToolTip(readableToolTip(settingText(row.toolTip)));
    // The label is the buddy's name for assistive tools and takes no focus of its own.
    if (auto* box = parent->findChild<QLineEdit*>(QString::fromLatin1(row.name),
                                                  Qt::FindDirectChildrenOnly)) {
        label->setBuddy(box);
        box->setAccessibleDescription(settingText(row.toolTip));
    }
    return label;
}

QCheckBox* settingCheckBox(QWidget* parent, const char* name, int left, int top, int width,
                           int height) {
    const SettingRow& row = settingRow(name);
    auto* box =
        place(new QCheckBox(settingText(row.caption), parent), row.name, left, top, width, height);
    box->setChecked(row.defaultCheck == 1);
    box->setToolTip(readableToolTip(settingText(row.toolTip)));
    return box;
}

}  // namespace

QString Form_Main::programFolderToolTip() const {
    const auto shown = [](const QString& folder) {
        return folder.isEmpty() ? QStringLiteral("/") : folder;
    };
    const QString& folder = services_.programFolder;
    if (!services_.scratchFolder || *services_.scratchFolder == folder) {
        return uiText("tolvarin::Form_Main", "Папка программы (Лог.txt): %1").arg(shown(folder));
    }
    return uiText("tolvarin::Form_Main", "Папка программы (Лог.txt): %1\nФайл File.tmp: %2")
        .arg(shown(folder), shown(*services_.scratchFolder));
}

void Form_Main::createControls() {
    // The 25 controls lie on a panel over the whole client area, which a run disables as a whole;
    // the progress bar and the stop button lie on the window itself.
    controls_ = new QWidget(this);
    controls_->setGeometry(rect());
    // Created in the window's own order of its controls, which is also their stacking order:
    // where the two formatting lists, when shown, overlap the results list, the results list lies
    // above them.
    Command_Test_20GB = place(
        new QPushButton(uiText("tolvarin::Form_Main", "20ГБ, 1 файл (см. исходники)"), controls_),
        "Command_Test_20GB", 120, 4800, 3372, 252);
    Command_Test_20GB->setToolTip(readableToolTip(
        uiText("tolvarin::Form_Main", "Копирование файла \"File.20GB\" в количестве 1шт.")));

    Command_Test_Many =
        place(new QPushButton(uiText("tolvarin::Form_Main", "Пакетная обработка (см. исходники)"),
                              controls_),
              "Command_Test_Many", 120, 4440, 3372, 252);
    Command_Test_Many->setToolTip(readableToolTip(
        uiText("tolvarin::Form_Main",
               "Многократный запуск стандартной кнопки создания файлов, но с применением различных "
               "настроек. Настройки задаются в исходном коде кнопки.")));

    Check_Log_Full = settingCheckBox(controls_, "Check_Log_Full", 120, 3720, 3135, 255);
    Check_Log_Erase = settingCheckBox(controls_, "Check_Log_Erase", 120, 3480, 3372, 255);
    Text_Portion_Difference_Max = settingTextBox(controls_, "Text_Portion_Difference_Max", 2040);

    Command_Format =
        place(new QPushButton(uiText("tolvarin::Form_Main", "Форматировать носитель"), controls_),
              "Command_Format", 3600, 4560, 3375, 375);
    Command_Format->hide();

    Text_Measurement_Count = settingTextBox(controls_, "Text_Measurement_Count", 1680);

    Combo_Cluster_Size =
        place(new LockedComboBox(controls_), "Combo_Cluster_Size", 3240, 3600, 3135, 288);
    Combo_Cluster_Size->addItems(
        {"512", "1024", "2048", "4096", "8192", "16384", "32768", "65536", "131072", "262144"});
    Combo_File_System =
        place(new LockedComboBox(controls_), "Combo_File_System", 3240, 3960, 3135, 288);
    Combo_File_System->addItems({"NTFS", "FAT32", "FAT"});
    for (LockedComboBox* combo : {Combo_Cluster_Size, Combo_File_System}) {
        combo->setCurrentIndex(-1);
        combo->setLocked(true);
        combo->setEnabled(false);
        combo->hide();
    }

    // The formatting launcher's box, no setting of a run.
    Check_Drive_Format =
        place(new QCheckBox(uiText("tolvarin::Form_Main", "Форматировать носитель"), controls_),
              "Check_Drive_Format", 3480, 4680, 3375, 255);
    Check_Drive_Format->hide();

    Check_Folder_Erase = settingCheckBox(controls_, "Check_Folder_Erase", 120, 3120, 3135, 255);
    Check_Folder_Const = settingCheckBox(controls_, "Check_Folder_Const", 120, 2880, 3375, 255);
    Text_Files_Portion = settingTextBox(controls_, "Text_Files_Portion", 840);

    List_Times = place(new QListWidget(controls_), "List_Times", 3600, 120, 7935, 4155);
    List_Times->addItem(kResultsWindowLine);
    List_Times->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List_Times->setSortingEnabled(false);
    List_Times->setAccessibleName(uiText("tolvarin::Form_Main", "Окно результатов"));
    List_Times->setToolTip(programFolderToolTip());

    const auto chooseFolder = [this] { return services_.folderChooser.chooseFolder(this); };
    Drive = place(new DriveSelector(chooseFolder, controls_), "Drive", 120, 2400, 3375, 315);
    Drive->setAccessibleName(uiText("tolvarin::Form_Main", "Диск"));

    Text_Combination = settingTextBox(controls_, "Text_Combination", 120);

    Command_Test_One =
        place(new QPushButton(uiText("tolvarin::Form_Main", "Начать создание файлов"), controls_),
              "Command_Test_One", 120, 4080, 3375, 252);
    Command_Test_One->setToolTip(readableToolTip(
        uiText("tolvarin::Form_Main",
               "Стандартное создание файлов с использованием настроек пользователя.")));
    QFont bold = font();
    bold.setBold(true);
    Command_Test_One->setFont(bold);

    Text_Portion_Count = settingTextBox(controls_, "Text_Portion_Count", 1320);
    Text_Size = settingTextBox(controls_, "Text_Size", 480);

    Label_Portion_Difference_Max =
        settingLabel(controls_, "Text_Portion_Difference_Max", 2040, 255);
    Label_Measurement_Count = settingLabel(controls_, "Text_Measurement_Count", 1680, 255);
    Label_Files_Portion = settingLabel(controls_, "Text_Files_Portion", 840, 375);
    Label_Combination = settingLabel(controls_, "Text_Combination", 120, 255);
    Label_Count = settingLabel(controls_, "Text_Portion_Count", 1320, 255);
    Label_Size = settingLabel(controls_, "Text_Size", 480, 255);

    // Keyboard order; labels and hidden controls take no focus, so Tab skips them.
    const std::vector<QWidget*> tabOrder = {Text_Combination,
                                            Text_Size,
                                            Text_Files_Portion,
                                            Text_Portion_Count,
                                            Text_Measurement_Count,
                                            Drive,
                                            Check_Folder_Const,
                                            Check_Folder_Erase,
                                            Check_Drive_Format,
                                            Combo_File_System,
                                            Combo_Cluster_Size,
                                            Command_Test_One,
                                            Command_Format,
                                            List_Times,
                                            Label_Size,
                                            Label_Count,
                                            Label_Combination,
                                            Label_Files_Portion,
                                            Label_Measurement_Count,
                                            Text_Portion_Difference_Max,
                                            Label_Portion_Difference_Max,
                                            Check_Log_Erase,
                                            Check_Log_Full,
                                            Command_Test_Many,
                                            Command_Test_20GB};
    QWidget* previous = nullptr;
    for (QWidget* widget : tabOrder) {
        // A label is no stop of its own, and Qt leaves it out of the chain.
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }

    // The free space below the results list; given in pixels, as it has no twips place of its
    // own. The headline lies beneath the progress bar: it is empty while a run goes on, and the
    // bar hidden after it.
    Label_Headline = new QLabel(this);
    Label_Headline->setObjectName(QStringLiteral("Label_Headline"));
    Label_Headline->setGeometry(240, 292, 445, 20);

    Progress_Run = new QProgressBar(this);
    Progress_Run->setObjectName(QStringLiteral("Progress_Run"));
    Progress_Run->setGeometry(480, 292, 205, 20);
    Progress_Run->setTextVisible(true);
    Progress_Run->hide();

    Command_Stop = new QPushButton(uiText("tolvarin::Form_Main", "&Стоп"), this);
    Command_Stop->setObjectName(QStringLiteral("Command_Stop"));
    Command_Stop->setGeometry(691, 291, 78, 22);
    Progress_Run->setAccessibleName(uiText("tolvarin::Form_Main", "Ход теста"));
    Combo_Cluster_Size->setAccessibleName(uiText("tolvarin::Form_Main", "Размер кластера"));
    Combo_File_System->setAccessibleName(uiText("tolvarin::Form_Main", "Файловая система"));
    Command_Stop->hide();

    Command_History = new QPushButton(uiText("tolvarin::Form_Main", "&История…"), controls_);
    Command_History->setObjectName(QStringLiteral("Command_History"));
    Command_History->setGeometry(691, 316, 78, 22);
    Command_History->setVisible(services_.history != nullptr);

    // Below the results list too, level with the last preset button, with the controls that a
    // run switches off: the chart window is opened before a run and follows it from there.
    Command_Chart = new QPushButton(uiText("tolvarin::Form_Main", "&График"), controls_);
    Command_Chart->setObjectName(QStringLiteral("Command_Chart"));
    Command_Chart->setGeometry(240, 320, 110, 17);

    Check_Precise_Clock = new QCheckBox(uiText("tolvarin::Form_Main", "&Точное время"), controls_);
    Check_Precise_Clock->setObjectName(QStringLiteral("Check_Precise_Clock"));
    Check_Precise_Clock->setGeometry(360, 320, 130, 17);
    Check_Precise_Clock->setToolTip(readableToolTip(
        uiText("tolvarin::Form_Main",
               "Засекать порции монотонными часами высокого разрешения вместо целых секунд, как "
               "tolvarin-cli --precise-clock. Выбор сохраняется до следующего запуска.")));
    Check_Precise_Clock->setChecked(keptPreciseClock());

    // Right of the clock's box, switched off with the controls during a run: the runs the next
    // job starts read their copies back.
    Check_Verify = new QCheckBox(uiText("tolvarin::Form_Main", "&Проверять записанное"), controls_);
    Check_Verify->setObjectName(QStringLiteral("Check_Verify"));
    Check_Verify->setGeometry(500, 320, 180, 17);

    // The profiles take the places of the progress bar and the stop button while no run goes
    // on; the headline, empty during a run, keeps the row's left part beside them and shows its
    // whole text as its tooltip.
    if (services_.readProfile) {
        Combo_Profile = new ProfileComboBox(services_.profileFolders, controls_);
        Combo_Profile->setObjectName(QStringLiteral("Combo_Profile"));
        Combo_Profile->setGeometry(480, 291, 120, 22);
        Combo_Profile->setAccessibleName(uiText("tolvarin::Form_Main", "Профиль"));
        Combo_Profile->setToolTip(readableToolTip(
            uiText("tolvarin::Form_Main",
                   "Профиль заполняет поля своими параметрами, как tolvarin-cli --profile; "
                   "профили лежат в $XDG_CONFIG_HOME/tolvarin/profiles и в поставке.")));
        Command_Save_Profile =
            new QPushButton(uiText("tolvarin::Form_Main", "Сохранить про&филь…"), controls_);
        Command_Save_Profile->setObjectName(QStringLiteral("Command_Save_Profile"));
        Command_Save_Profile->setGeometry(606, 291, 163, 22);
        Command_Save_Profile->setAccessibleName(
            uiText("tolvarin::Form_Main", "Сохранить профиль…"));
        Label_Headline->setGeometry(240, 292, 234, 20);
    }

    // The controls beyond the 25 follow them in the keyboard order, each with its letter
    // (Alt+Т, Alt+П, Alt+Г, Alt+И, Alt+Ф, Alt+С), which no control of the 25 uses; the stop button,
    // the one control that takes input during a run, comes last.
    QWidget* last = Command_Test_20GB;
    for (QWidget* widget :
         {static_cast<QWidget*>(Check_Precise_Clock), static_cast<QWidget*>(Check_Verify),
          static_cast<QWidget*>(Command_Chart), static_cast<QWidget*>(Command_History),
          static_cast<QWidget*>(Combo_Profile), static_cast<QWidget*>(Command_Save_Profile),
          static_cast<QWidget*>(Command_Stop)}) {
        if (widget == nullptr) continue;
        setTabOrder(last, widget);
        last = widget;
    }
    // A name for assistive tools without the letter's mark.
    Check_Precise_Clock->setAccessibleName(uiText("tolvarin::Form_Main", "Точное время"));
    Check_Verify->setAccessibleName(uiText("tolvarin::Form_Main", "Проверять записанное"));
    Command_Chart->setAccessibleName(uiText("tolvarin::Form_Main", "График"));
    Command_History->setAccessibleName(uiText("tolvarin::Form_Main", "История…"));
    Command_Stop->setAccessibleName(uiText("tolvarin::Form_Main", "Стоп"));

    // Enter presses a focused button, as Space does: what a keyboard user expects of a button.
    for (QPushButton* button :
         {Command_Test_One, Command_Test_Many, Command_Test_20GB, Command_Format, Command_Stop,
          Command_Chart, Command_History, Command_Save_Profile}) {
        if (button != nullptr) button->setAutoDefault(true);
    }
}

}  // namespace tolvarin
