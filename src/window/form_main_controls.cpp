// The window's look: its 25 controls with their texts, tooltips, places and keyboard order.

#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/locked_combo_box.h"

#include <QCheckBox>
#include <QFileDialog>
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

QLabel* settingLabel(QWidget* parent, const char* name, const QString& text, const QString& toolTip,
                     int top, int height) {
    auto* label = place(new QLabel(text, parent), name, 120, top, 2295, height);
    label->setWordWrap(true);
    label->setToolTip(toolTip);
    return label;
}

QLineEdit* settingText(QWidget* parent, const char* name, const QString& text, int top) {
    return place(new QLineEdit(text, parent), name, 2520, top, 975, 285);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, bool checked, int left,
                    int top, int width, int height) {
    auto* box = place(new QCheckBox(text, parent), name, left, top, width, height);
    box->setChecked(checked);
    return box;
}

}  // namespace

void Form_Main::createControls() {
    // In the order in which the window stores them.
    Command_Test_20GB = place(new QPushButton(QStringLiteral("20ГБ, 1 файл (см. исходники)"), this),
                              "Command_Test_20GB", 120, 4800, 3372, 252);
    Command_Test_20GB->setToolTip(
        QStringLiteral("Копирование файла \"File.20GB\" в количестве 1шт."));

    Command_Test_Many =
        place(new QPushButton(QStringLiteral("Пакетная обработка (см. исходники)"), this),
              "Command_Test_Many", 120, 4440, 3372, 252);
    Command_Test_Many->setToolTip(QStringLiteral(
        "Многократный запуск стандартной кнопки создания файлов, но с применением различных "
        "настроек. Настройки задаются в исходном коде кнопки."));

    Check_Log_Full = checkBox(this, "Check_Log_Full", QStringLiteral("Подробный лог"), true, 120,
                              3720, 3135, 255);
    Check_Log_Full->setToolTip(QStringLiteral("Рекомендуется при ознакомлении с ПО."));

    Check_Log_Erase =
        checkBox(this, "Check_Log_Erase", QStringLiteral("Очищать лог при создании файлов"), false,
                 120, 3480, 3372, 255);

    Text_Portion_Difference_Max =
        settingText(this, "Text_Portion_Difference_Max", QStringLiteral("2"), 2040);

    Command_Format = place(new QPushButton(QStringLiteral("Форматировать носитель"), this),
                           "Command_Format", 3600, 4560, 3375, 375);
    Command_Format->hide();

    Text_Measurement_Count =
        settingText(this, "Text_Measurement_Count", QStringLiteral("16"), 1680);

    Combo_Cluster_Size =
        place(new LockedComboBox(this), "Combo_Cluster_Size", 3240, 3600, 3135, 288);
    Combo_Cluster_Size->addItems(
        {"512", "1024", "2048", "4096", "8192", "16384", "32768", "65536", "131072", "262144"});
    Combo_File_System = place(new LockedComboBox(this), "Combo_File_System", 3240, 3960, 3135, 288);
    Combo_File_System->addItems({"NTFS", "FAT32", "FAT"});
    for (LockedComboBox* combo : {Combo_Cluster_Size, Combo_File_System}) {
        combo->setCurrentIndex(-1);
        combo->setLocked(true);
        combo->setEnabled(false);
        combo->hide();
    }

    Check_Drive_Format =
        checkBox(this, "Check_Drive_Format", QStringLiteral("Форматировать носитель"), false, 3480,
                 4680, 3375, 255);
    Check_Drive_Format->hide();

    Check_Folder_Erase =
        checkBox(this, "Check_Folder_Erase", QStringLiteral("Очищать после прохода"), true, 120,
                 3120, 3135, 255);
    Check_Folder_Erase->setToolTip(
        QStringLiteral("Желательная опция, т.к. NTFS начинает тормозить при достижении "
                       "200-300тыс. файлов в папке."));

    Check_Folder_Const =
        checkBox(this, "Check_Folder_Const", QStringLiteral("Постоянная папка результатов"), false,
                 120, 2880, 3375, 255);
    Check_Folder_Const->setToolTip(QStringLiteral(
        "Для предотвращения какого-либо кеширования данных, данную опцию лучше не включать."));

    Text_Files_Portion = settingText(this, "Text_Files_Portion", QStringLiteral("10000"), 840);

    List_Times = place(new QListWidget(this), "List_Times", 3600, 120, 7935, 4155);
    List_Times->addItem(kResultsWindowLine);
    List_Times->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List_Times->setSortingEnabled(false);

    auto chooseFolder = options_.chooseFolder;
    if (!chooseFolder) {
        chooseFolder = [this] {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("Другая папка"));
        };
    }
    Drive = place(new DriveSelector(chooseFolder, this), "Drive", 120, 2400, 3375, 315);

    Text_Combination = settingText(this, "Text_Combination", QStringLiteral("10100101"), 120);
    Text_Combination->setMaxLength(8);

    Command_Test_One = place(new QPushButton(QStringLiteral("Начать создание файлов"), this),
                             "Command_Test_One", 120, 4080, 3375, 252);
    Command_Test_One->setToolTip(
        QStringLiteral("Стандартное создание файлов с использованием настроек пользователя."));
    QFont bold = font();
    bold.setBold(true);
    Command_Test_One->setFont(bold);

    Text_Portion_Count = settingText(this, "Text_Portion_Count", QStringLiteral("20"), 1320);
    Text_Size = settingText(this, "Text_Size", QStringLiteral("512"), 480);

    Label_Portion_Difference_Max = settingLabel(
        this, "Label_Portion_Difference_Max", QStringLiteral("Макс. разница порций, сек"),
        QStringLiteral("Если в рамках порций с одинаковым номером фиксируется большая дельта по "
                       "времени записи - будет выдана информация в окно результатов."),
        2040, 255);
    Label_Measurement_Count =
        settingLabel(this, "Label_Measurement_Count", QStringLiteral("Проходов (от 10)"),
                     QStringLiteral("Сколько раз будет записана каждая порция файлов."), 1680, 255);
    Label_Files_Portion = settingLabel(
        this, "Label_Files_Portion", QStringLiteral("Файлов в порции (>=10000 или =1)"),
        QStringLiteral("Количество файлов, в рамках которого идет оценка времени записи на "
                       "носитель. Оптимальное значение - 10000, т.к. при 200-300тыс. файлов NTFS "
                       "начинает тормозить."),
        840, 375);
    Label_Combination = settingLabel(
        this, "Label_Combination", QStringLiteral("Биты в байте файла"),
        QStringLiteral("Формирование байта для тестового файла. Предполагается противодействие "
                       "механизмам кеширования данных ОС."),
        120, 255);
    Label_Count = settingLabel(
        this, "Label_Count", QStringLiteral("Порций в проходе (от 3)"),
        QStringLiteral("Количество оцениваемых порций файлов для расчета усредненного времени их "
                       "записи. Первая порция всегда игнорируется как технически проблемная."),
        1320, 255);
    Label_Size = settingLabel(
        this, "Label_Size", QStringLiteral("Размер файла, байтов"),
        QStringLiteral("Размер тестового файла в байтах. Сохраняется в директории ПО."), 480, 255);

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

    // The free space below the results list, right of the hidden formatting controls.
    Progress_Run = new QProgressBar(this);
    Progress_Run->setObjectName(QStringLiteral("Progress_Run"));
    Progress_Run->setGeometry(480, 292, 289, 20);
    Progress_Run->setTextVisible(true);
    Progress_Run->hide();
}

}  // namespace tolvarin
