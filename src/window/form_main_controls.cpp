// The window's look: its 25 controls with their texts, tooltips, places and keyboard order.

#include "engine/settings_table.h"
#include "window/drive_selector.h"
#include "window/folder_chooser.h"
#include "window/form_main.h"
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
QLineEdit* settingText(QWidget* parent, const char* name, int top) {
    const SettingRow& row = settingRow(name);
    auto* text =
        place(new QLineEdit(row.defaultValueText(), parent), row.name, 2520, top, 975, 285);
    if (row.maxLength > 0) text->setMaxLength(row.maxLength);
    return text;
}

// The setting's label carries its tooltip; `height` leaves room for a caption of two lines.
QLabel* settingLabel(QWidget* parent, const char* name, int top, int height) {
    const SettingRow& row = settingRow(name);
    auto* label =
        place(new QLabel(row.captionText(), parent), row.labelName, 120, top, 2295, height);
    label->setWordWrap(true);
    label->setToolTip(readableToolTip(row.toolTipText()));
    return label;
}

QCheckBox* settingCheckBox(QWidget* parent, const char* name, int left, int top, int width,
                           int height) {
    const SettingRow& row = settingRow(name);
    auto* box = place(new QCheckBox(row.captionText(), parent), row.name, left, top, width, height);
    box->setChecked(row.defaultCheck == 1);
    box->setToolTip(readableToolTip(row.toolTipText()));
    return box;
}

}  // namespace

void Form_Main::createControls() {
    // The 25 controls lie on a panel over the whole client area, which a run disables as a whole;
    // the progress bar and the stop button lie on the window itself.
    controls_ = new QWidget(this);
    controls_->setGeometry(rect());
    // Created in the window's own order of its controls, which is also their stacking order:
    // where the two formatting lists, when shown, overlap the results list, the results list lies
    // above them.
    Command_Test_20GB =
        place(new QPushButton(QStringLiteral("20ГБ, 1 файл (см. исходники)"), controls_),
              "Command_Test_20GB", 120, 4800, 3372, 252);
    Command_Test_20GB->setToolTip(
        readableToolTip(QStringLiteral("Копирование файла \"File.20GB\" в количестве 1шт.")));

    Command_Test_Many =
        place(new QPushButton(QStringLiteral("Пакетная обработка (см. исходники)"), controls_),
              "Command_Test_Many", 120, 4440, 3372, 252);
    Command_Test_Many->setToolTip(readableToolTip(QStringLiteral(
        "Многократный запуск стандартной кнопки создания файлов, но с применением различных "
        "настроек. Настройки задаются в исходном коде кнопки.")));

    Check_Log_Full = settingCheckBox(controls_, "Check_Log_Full", 120, 3720, 3135, 255);
    Check_Log_Erase = settingCheckBox(controls_, "Check_Log_Erase", 120, 3480, 3372, 255);
    Text_Portion_Difference_Max = settingText(controls_, "Text_Portion_Difference_Max", 2040);

    Command_Format = place(new QPushButton(QStringLiteral("Форматировать носитель"), controls_),
                           "Command_Format", 3600, 4560, 3375, 375);
    Command_Format->hide();

    Text_Measurement_Count = settingText(controls_, "Text_Measurement_Count", 1680);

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
    Check_Drive_Format = place(new QCheckBox(QStringLiteral("Форматировать носитель"), controls_),
                               "Check_Drive_Format", 3480, 4680, 3375, 255);
    Check_Drive_Format->hide();

    Check_Folder_Erase = settingCheckBox(controls_, "Check_Folder_Erase", 120, 3120, 3135, 255);
    Check_Folder_Const = settingCheckBox(controls_, "Check_Folder_Const", 120, 2880, 3375, 255);
    Text_Files_Portion = settingText(controls_, "Text_Files_Portion", 840);

    List_Times = place(new QListWidget(controls_), "List_Times", 3600, 120, 7935, 4155);
    List_Times->addItem(kResultsWindowLine);
    List_Times->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List_Times->setSortingEnabled(false);

    const auto chooseFolder = [this] { return services_.folderChooser.chooseFolder(this); };
    Drive = place(new DriveSelector(chooseFolder, controls_), "Drive", 120, 2400, 3375, 315);

    Text_Combination = settingText(controls_, "Text_Combination", 120);

    Command_Test_One = place(new QPushButton(QStringLiteral("Начать создание файлов"), controls_),
                             "Command_Test_One", 120, 4080, 3375, 252);
    Command_Test_One->setToolTip(readableToolTip(
        QStringLiteral("Стандартное создание файлов с использованием настроек пользователя.")));
    QFont bold = font();
    bold.setBold(true);
    Command_Test_One->setFont(bold);

    Text_Portion_Count = settingText(controls_, "Text_Portion_Count", 1320);
    Text_Size = settingText(controls_, "Text_Size", 480);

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

    // The free space below the results list, right of the hidden formatting controls; given in
    // pixels, as it has no twips place of its own.
    Progress_Run = new QProgressBar(this);
    Progress_Run->setObjectName(QStringLiteral("Progress_Run"));
    Progress_Run->setGeometry(480, 292, 205, 20);
    Progress_Run->setTextVisible(true);
    Progress_Run->hide();

    Command_Stop = new QPushButton(QStringLiteral("Стоп"), this);
    Command_Stop->setObjectName(QStringLiteral("Command_Stop"));
    Command_Stop->setGeometry(691, 291, 78, 22);
    Command_Stop->hide();

    // Enter presses a focused button, as Space does: what a keyboard user expects of a button.
    for (QPushButton* button :
         {Command_Test_One, Command_Test_Many, Command_Test_20GB, Command_Format, Command_Stop}) {
        button->setAutoDefault(true);
    }
}

}  // namespace tolvarin
