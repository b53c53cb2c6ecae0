<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>tolvarin::CommandLine</name>
    <message>
        <source>Использование</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>ПАРАМЕТРЫ</source>
        <translation>OPTIONS</translation>
    </message>
    <message>
        <source>Позиционные параметры</source>
        <translation>Positionals</translation>
    </message>
    <message>
        <source>ОБЯЗАТЕЛЬНО</source>
        <translation>REQUIRED</translation>
    </message>
    <message>
        <source>ПОДКОМАНДА</source>
        <translation>SUBCOMMAND</translation>
    </message>
    <message>
        <source>ПОДКОМАНДЫ</source>
        <translation>SUBCOMMANDS</translation>
    </message>
    <message>
        <source>Переменная</source>
        <translation>Env</translation>
    </message>
    <message>
        <source>Требует</source>
        <translation>Needs</translation>
    </message>
    <message>
        <source>Исключает</source>
        <translation>Excludes</translation>
    </message>
    <message>
        <source>ТЕКСТ</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>ЦЕЛОЕ</source>
        <translation>INT</translation>
    </message>
    <message>
        <source>НАТУРАЛЬНОЕ</source>
        <translation>UINT</translation>
    </message>
    <message>
        <source>ЧИСЛО</source>
        <translation>FLOAT</translation>
    </message>
    <message>
        <source>нет такого параметра: %1</source>
        <translation>no such option: %1</translation>
    </message>
    <message>
        <source>нет такой подкоманды: %1</source>
        <translation>no such subcommand: %1</translation>
    </message>
    <message>
        <source>лишний аргумент: %1</source>
        <translation>unexpected argument: %1</translation>
    </message>
    <message>
        <source>требуется %1</source>
        <translation>%1 is required</translation>
    </message>
    <message>
        <source>%1 и %2 исключают друг друга</source>
        <translation>%1 and %2 exclude each other</translation>
    </message>
    <message>
        <source>%1 требует %2</source>
        <translation>%1 requires %2</translation>
    </message>
    <message>
        <source>%1 принимает целое число, а не &quot;%2&quot;</source>
        <translation>%1 takes a whole number, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 принимает число, а не &quot;%2&quot;</source>
        <translation>%1 takes a number, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 не принимает значения &quot;%2&quot;</source>
        <translation>%1 takes no value &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 принимает одно из: %2, а не &quot;%3&quot;</source>
        <translation>%1 takes one of: %2, not &quot;%3&quot;</translation>
    </message>
    <message>
        <source>%1 требует значения</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>%1 можно задать только один раз</source>
        <translation>%1 may be given only once</translation>
    </message>
    <message>
        <source>командная строка не понята</source>
        <translation>the command line was not understood</translation>
    </message>
</context>
<context>
    <name>tolvarin::ComparisonDialog</name>
    <message>
        <source>Сравнение запусков %1 и %2</source>
        <translation>Comparison of runs %1 and %2</translation>
    </message>
    <message>
        <source>Сравнение</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>A (%1)</source>
        <translation>A (%1)</translation>
    </message>
    <message>
        <source>B (%1)</source>
        <translation>B (%1)</translation>
    </message>
    <message>
        <source>Изменение, %</source>
        <translation>Change, %</translation>
    </message>
    <message>
        <source>&amp;Показатели:</source>
        <translation>&amp;Measures:</translation>
    </message>
    <message>
        <source>Итог сравнения</source>
        <translation>Verdict of the comparison</translation>
    </message>
    <message>
        <source>За&amp;крыть</source>
        <translation>C&amp;lose</translation>
    </message>
</context>
<context>
    <name>tolvarin::DriveSelector</name>
    <message>
        <source>Другая папка…</source>
        <translation>Other folder…</translation>
    </message>
    <message>
        <source>Другая папка</source>
        <translation>Other folder</translation>
    </message>
    <message>
        <source>Файловая система: %1 (%2)</source>
        <translation>File system: %1 (%2)</translation>
    </message>
    <message>
        <source>Блочного устройства нет</source>
        <translation>No block device</translation>
    </message>
    <message>
        <source>Устройство: %1</source>
        <translation>Device: %1</translation>
    </message>
    <message>
        <source>Производитель: %1</source>
        <translation>Vendor: %1</translation>
    </message>
    <message>
        <source>Модель: %1</source>
        <translation>Model: %1</translation>
    </message>
    <message>
        <source>Шина: %1</source>
        <translation>Bus: %1</translation>
    </message>
    <message>
        <source>Серийный номер: %1</source>
        <translation>Serial number: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::Form_Main</name>
    <message>
        <source>профиль %1, ключ drive: нет такой папки: %2</source>
        <translation>profile %1, key drive: no such folder: %2</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Профиль заполняет поля своими параметрами, как tolvarin-cli --profile; профили лежат в $XDG_CONFIG_HOME/tolvarin/profiles и в поставке.</source>
        <translation>A profile fills the boxes with its options, as tolvarin-cli --profile does; profiles are kept in $XDG_CONFIG_HOME/tolvarin/profiles and come with the package.</translation>
    </message>
    <message>
        <source>Сохранить про&amp;филь…</source>
        <translation>Save pro&amp;file…</translation>
    </message>
    <message>
        <source>Сохранить профиль…</source>
        <translation>Save profile…</translation>
    </message>
    <message>
        <source>Сохранить профиль</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>Профили (*.ini)</source>
        <translation>Profiles (*.ini)</translation>
    </message>
    <message>
        <source>Профиль не сохранён: %1</source>
        <translation>The profile was not saved: %1</translation>
    </message>
    <message>
        <source>профиль %1, ключ %2: не более %3 знаков</source>
        <translation>profile %1, key %2: at most %3 characters</translation>
    </message>
    <message>
        <source>нет временного файла для профиля</source>
        <translation>no scratch file for the profile</translation>
    </message>
    <message>
        <source>Нет права создать папку «%1» на диске «%2». Измерить этот диск в домашней папке «%3»?</source>
        <translation>You may not create the folder “%1” on the drive “%2”. Measure this drive in your home folder “%3” instead?</translation>
    </message>
    <message>
        <source>Проход %1 из %2, порция %3 из %4</source>
        <translation>Pass %1 of %2, portion %3 of %4</translation>
    </message>
    <message>
        <source>Папка программы (Лог.txt): %1</source>
        <translation>Program folder (Лог.txt): %1</translation>
    </message>
    <message>
        <source>Папка программы (Лог.txt): %1
Файл File.tmp: %2</source>
        <translation>Program folder (Лог.txt): %1
File.tmp: %2</translation>
    </message>
    <message>
        <source>20ГБ, 1 файл (см. исходники)</source>
        <translation>20 GB, 1 file (see the sources)</translation>
    </message>
    <message>
        <source>Копирование файла &quot;File.20GB&quot; в количестве 1шт.</source>
        <translation>Copies the file &quot;File.20GB&quot; once.</translation>
    </message>
    <message>
        <source>Пакетная обработка (см. исходники)</source>
        <translation>Batch run (see the sources)</translation>
    </message>
    <message>
        <source>Многократный запуск стандартной кнопки создания файлов, но с применением различных настроек. Настройки задаются в исходном коде кнопки.</source>
        <translation>Runs the standard file creation several times with different settings. The settings are given in the button&apos;s source code.</translation>
    </message>
    <message>
        <source>Форматировать носитель</source>
        <translation>Format the medium</translation>
    </message>
    <message>
        <source>Окно результатов</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Начать создание файлов</source>
        <translation>Start creating files</translation>
    </message>
    <message>
        <source>Стандартное создание файлов с использованием настроек пользователя.</source>
        <translation>Standard file creation with the user&apos;s settings.</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ход теста</source>
        <translation>Test progress</translation>
    </message>
    <message>
        <source>Размер кластера</source>
        <translation>Cluster size</translation>
    </message>
    <message>
        <source>Файловая система</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>&amp;История…</source>
        <translation>&amp;History…</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Проверка записанного: испорчено копий: %1 из %2. Носитель теряет или портит данные: доверять ему файлы нельзя.</source>
        <translation>Verification of what was written: %1 of %2 copies are bad. The medium loses or garbles data: it cannot be trusted with files.</translation>
    </message>
    <message>
        <source>Проверять записанное</source>
        <translation>Verify what was written</translation>
    </message>
    <message>
        <source>&amp;Проверять записанное</source>
        <translation>&amp;Verify what was written</translation>
    </message>
    <message>
        <source>&amp;Стоп</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>&amp;График</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>&amp;Точное время</source>
        <translation>&amp;Precise clock</translation>
    </message>
    <message>
        <source>Засекать порции монотонными часами высокого разрешения вместо целых секунд, как tolvarin-cli --precise-clock. Выбор сохраняется до следующего запуска.</source>
        <translation>Time the portions with a monotonic high-resolution clock instead of whole seconds, as tolvarin-cli --precise-clock does. The choice is kept for the next start.</translation>
    </message>
    <message>
        <source>Точное время</source>
        <translation>Precise clock</translation>
    </message>
    <message>
        <source>История…</source>
        <translation>History…</translation>
    </message>
    <message>
        <source>Удаление копий…</source>
        <translation>Removing the copies…</translation>
    </message>
    <message>
        <source>; все копии целы</source>
        <translation>; every copy is whole</translation>
    </message>
    <message>
        <source>; испорчено копий: %1 из %2</source>
        <translation>; bad copies: %1 of %2</translation>
    </message>
    <message>
        <source>Файлов/с не определить: проходы короче секунды. Отметьте «Точное время».</source>
        <translation>Files per second unknown: the passes took less than a second. Tick “Precise clock”.</translation>
    </message>
    <message>
        <source>≈ %1 файлов/с (%2…%3)</source>
        <translation>≈ %1 files/s (%2…%3)</translation>
    </message>
    <message>
        <source>≈ %1 файлов/с</source>
        <translation>≈ %1 files/s</translation>
    </message>
</context>
<context>
    <name>tolvarin::HistoryDialog</name>
    <message>
        <source>Экспорт запуска</source>
        <translation>Export the run</translation>
    </message>
    <message>
        <source>История запусков недоступна, запуски в неё не записываются: %1.</source>
        <translation>The run history cannot be used, runs are not recorded in it: %1.</translation>
    </message>
    <message>
        <source>История запусков</source>
        <translation>Run history</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>ФС</source>
        <translation>FS</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Файлов/с</source>
        <translation>Files/s</translation>
    </message>
    <message>
        <source>Итог</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Запуски</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>&amp;Запуски:</source>
        <translation>&amp;Runs:</translation>
    </message>
    <message>
        <source>Сведения о запуске</source>
        <translation>Run details</translation>
    </message>
    <message>
        <source>&amp;Сведения о запуске:</source>
        <translation>Run &amp;details:</translation>
    </message>
    <message>
        <source>Экспорт &amp;JSON…</source>
        <translation>Export &amp;JSON…</translation>
    </message>
    <message>
        <source>Экспорт &amp;CSV…</source>
        <translation>Export &amp;CSV…</translation>
    </message>
    <message>
        <source>С&amp;равнить</source>
        <translation>Co&amp;mpare</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>История: %1</source>
        <translation>History: %1</translation>
    </message>
    <message>
        <source>История: %1, запусков: %2</source>
        <translation>History: %1, runs: %2</translation>
    </message>
    <message>
        <source>Запуска %1 нет в истории.</source>
        <translation>Run %1 is not in the history.</translation>
    </message>
    <message>
        <source>Не удалось сохранить запуск: %1</source>
        <translation>Could not save the run: %1</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>медиана %1, среднее %2, мин. %3, макс. %4, ст. откл. %5</source>
        <translation>median %1, mean %2, min %3, max %4, std. dev. %5</translation>
    </message>
    <message>
        <source>Запуск</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Файловая система</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Набор</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source> (ошибка №%1, строка %2)</source>
        <translation> (error %1, line %2)</translation>
    </message>
    <message>
        <source>Записей в логе</source>
        <translation>Log records</translation>
    </message>
    <message>
        <source>Файлов/с по проходам</source>
        <translation>Files/s over passes</translation>
    </message>
    <message>
        <source>Задержка копии, мкс</source>
        <translation>Copy latency, µs</translation>
    </message>
    <message>
        <source>p50 %1, p90 %2, p99 %3, p99.9 %4, макс. %5</source>
        <translation>p50 %1, p90 %2, p99 %3, p99.9 %4, max %5</translation>
    </message>
    <message>
        <source>Среднее по порциям, с:
</source>
        <translation>Average per portion, s:
</translation>
    </message>
    <message>
        <source>  (разброс %1)</source>
        <translation>  (spread %1)</translation>
    </message>
    <message>
        <source>  порция %1</source>
        <translation>  portion %1</translation>
    </message>
    <message>
        <source>Среднее всех порций, с</source>
        <translation>Average of all portions, s</translation>
    </message>
    <message>
        <source>Проходы, с по порциям:
</source>
        <translation>Passes, s per portion:
</translation>
    </message>
    <message>
        <source>  проход %1</source>
        <translation>  pass %1</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Выбранные запуски в окне графика; несколько — друг поверх друга</source>
        <translation>The selected runs in the chart window; several laid over each other</translation>
    </message>
    <message>
        <source>Заметка</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Состояние истории</source>
        <translation>State of the history</translation>
    </message>
    <message>
        <source>Заметка к запуску</source>
        <translation>Note on the run</translation>
    </message>
    <message>
        <source>одна строка о выбранном запуске</source>
        <translation>one line about the selected run</translation>
    </message>
    <message>
        <source>За&amp;метка:</source>
        <translation>&amp;Note:</translation>
    </message>
    <message>
        <source>Со&amp;хранить заметку</source>
        <translation>Sa&amp;ve note</translation>
    </message>
    <message>
        <source>&amp;График</source>
        <translation>C&amp;hart</translation>
    </message>
    <message>
        <source>&amp;Удалить…</source>
        <translation>D&amp;elete…</translation>
    </message>
    <message>
        <source>Убрать выбранные запуски из истории</source>
        <translation>Take the selected runs out of the history</translation>
    </message>
    <message>
        <source>За&amp;крыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Удалить запуск %1 из истории? Его нельзя будет вернуть.</source>
        <translation>Delete run %1 from the history? It cannot be brought back.</translation>
    </message>
    <message>
        <source>Удалить из истории запуски (%1): %2? Их нельзя будет вернуть.</source>
        <translation>Delete %1 runs from the history: %2? They cannot be brought back.</translation>
    </message>
    <message>
        <source>Не удалось удалить запуски: %1</source>
        <translation>Could not delete the runs: %1</translation>
    </message>
    <message>
        <source>Не удалось сохранить заметку: %1</source>
        <translation>Could not save the note: %1</translation>
    </message>
    <message>
        <source>запуска %1 нет в истории</source>
        <translation>run %1 is not in the history</translation>
    </message>
    <message>
        <source>&amp;Отчёт…</source>
        <translation>&amp;Report…</translation>
    </message>
    <message>
        <source>Выбранные запуски одной страницей HTML с таблицами и графиками</source>
        <translation>The selected runs as one HTML page with tables and charts</translation>
    </message>
    <message>
        <source>Не удалось сохранить отчёт: %1</source>
        <translation>Could not save the report: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::HistoryStore</name>
    <message>
        <source>1 писатель</source>
        <translation>1 writer</translation>
    </message>
    <message>
        <source>писателей: %1</source>
        <translation>%1 writers</translation>
    </message>
    <message>
        <source>%1 в папке</source>
        <translation>%1 a folder</translation>
    </message>
    <message>
        <source>предел %1 сек.</source>
        <translation>limit %1 s</translation>
    </message>
    <message>
        <source>процессов: %1, хостов: %2</source>
        <translation>processes: %1, hosts: %2</translation>
    </message>
    <message>
        <source>1 проход прерван по пределу</source>
        <translation>1 pass stonewalled</translation>
    </message>
    <message>
        <source>проходов прервано по пределу: %1</source>
        <translation>%1 passes stonewalled</translation>
    </message>
    <message>
        <source>%1 — не база истории или повреждена (%2); файл оставлен как есть</source>
        <translation>%1 is not a history database or is damaged (%2); it is left as it is</translation>
    </message>
    <message>
        <source>%1: %2: база занята другой программой дольше срока ожидания (%3)</source>
        <translation>%1: %2: the database was busy with another program past the wait (%3)</translation>
    </message>
    <message>
        <source>%1: %2: база открыта только для чтения (%3)</source>
        <translation>%1: %2: the database is read-only (%3)</translation>
    </message>
    <message>
        <source>%1: %2: нет доступа к файлу или его папке, или носитель только для чтения (%3)</source>
        <translation>%1: %2: no access to the file or its folder, or the medium is read-only (%3)</translation>
    </message>
    <message>
        <source>%1: истории там нет</source>
        <translation>%1: no history there</translation>
    </message>
    <message>
        <source>%1 — не обычный файл; он оставлен как есть</source>
        <translation>%1 is no regular file; it is left as it is</translation>
    </message>
    <message>
        <source>%1: не удалось создать папку %2</source>
        <translation>%1: cannot create the folder %2</translation>
    </message>
    <message>
        <source>%1: драйвер SQLite для Qt (QSQLITE) не установлен</source>
        <translation>%1: Qt&apos;s SQLite driver (QSQLITE) is not installed</translation>
    </message>
    <message>
        <source>не удалось открыть</source>
        <translation>cannot open</translation>
    </message>
    <message>
        <source>не удалось прочитать версию схемы</source>
        <translation>cannot read the schema version</translation>
    </message>
    <message>
        <source>%1: версия схемы %2 новее версии этой программы (%3); файл оставлен как есть</source>
        <translation>%1 has schema version %2, newer than this program&apos;s %3; it is left as it is</translation>
    </message>
    <message>
        <source>%1: запусков в ней пока нет</source>
        <translation>%1 holds no runs yet</translation>
    </message>
    <message>
        <source>не удалось включить журнал упреждающей записи</source>
        <translation>cannot switch to a write-ahead log</translation>
    </message>
    <message>
        <source>не удалось заблокировать для обновления схемы</source>
        <translation>cannot lock for the schema update</translation>
    </message>
    <message>
        <source>обновление схемы до версии %1</source>
        <translation>schema update to version %1</translation>
    </message>
    <message>
        <source>не удалось записать версию схемы</source>
        <translation>cannot set the schema version</translation>
    </message>
    <message>
        <source>не удалось завершить обновление схемы</source>
        <translation>cannot commit the schema update</translation>
    </message>
    <message>
        <source>не удалось записать запуск</source>
        <translation>cannot record the run</translation>
    </message>
    <message>
        <source>не удалось прочитать список запусков</source>
        <translation>cannot list the runs</translation>
    </message>
    <message>
        <source>не удалось прочитать запуск %1</source>
        <translation>cannot read run %1</translation>
    </message>
    <message>
        <source>не удалось прочитать запуски</source>
        <translation>cannot read the runs</translation>
    </message>
    <message>
        <source>не удалось записать заметку к запуску %1</source>
        <translation>cannot write the note on run %1</translation>
    </message>
    <message>
        <source>не удалось удалить запуски</source>
        <translation>cannot delete the runs</translation>
    </message>
</context>
<context>
    <name>tolvarin::OutputPath</name>
    <message>
        <source>%1: не обычный файл, а папка</source>
        <translation>%1: a folder, not a regular file</translation>
    </message>
    <message>
        <source>%1: не обычный файл, а устройство</source>
        <translation>%1: a device, not a regular file</translation>
    </message>
    <message>
        <source>%1: не обычный файл, а канал (FIFO)</source>
        <translation>%1: a FIFO, not a regular file</translation>
    </message>
    <message>
        <source>%1: не обычный файл, а сокет</source>
        <translation>%1: a socket, not a regular file</translation>
    </message>
    <message>
        <source>нет такой папки: %1</source>
        <translation>no such folder: %1</translation>
    </message>
    <message>
        <source>в папку нельзя писать: %1</source>
        <translation>the folder cannot be written to: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::Report</name>
    <message>
        <source>вращающийся</source>
        <translation>rotating</translation>
    </message>
    <message>
        <source>без вращения</source>
        <translation>not rotating</translation>
    </message>
    <message>
        <source>%1; файловой системы: %2</source>
        <translation>%1; file system: %2</translation>
    </message>
    <message>
        <source>файлов/с, медиана по проходам</source>
        <translation>files/s, median over the passes</translation>
    </message>
    <message>
        <source>Разброс по проходам: от %1 до %2 файлов/с, среднее %3, ст. откл. %4, проходов %5.</source>
        <translation>Spread over the passes: from %1 to %2 files/s, mean %3, std. dev. %4, passes %5.</translation>
    </message>
    <message>
        <source> (ошибка №%1, строка %2)</source>
        <translation> (error no. %1, line %2)</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Итог</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Файловая система</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>Источник</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Точка монтирования</source>
        <translation>Mount point</translation>
    </message>
    <message>
        <source>Параметры монтирования</source>
        <translation>Mount options</translation>
    </message>
    <message>
        <source>Ядро</source>
        <translation>Kernel</translation>
    </message>
    <message>
        <source>Узел</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Набор</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Проходы и порции, секунд</source>
        <translation>Passes and portions, seconds</translation>
    </message>
    <message>
        <source>Ни один проход не начался.</source>
        <translation>No pass began.</translation>
    </message>
    <message>
        <source>Проход</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>Порция %1</source>
        <translation>Portion %1</translation>
    </message>
    <message>
        <source>Проход, с</source>
        <translation>Pass, s</translation>
    </message>
    <message>
        <source>Файлов/с</source>
        <translation>Files/s</translation>
    </message>
    <message>
        <source>Среднее</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Предупреждения</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Порция %1: разброс между проходами %2 с больше допустимых %3 с.</source>
        <translation>Portion %1: the passes differ by %2 s, more than the tolerated %3 s.</translation>
    </message>
    <message>
        <source>Нет: ни одна порция не вышла за допустимую разницу.</source>
        <translation>None: no portion went beyond the tolerated difference.</translation>
    </message>
    <message>
        <source>Задержка копии, мкс</source>
        <translation>Copy latency, µs</translation>
    </message>
    <message>
        <source>макс.</source>
        <translation>max.</translation>
    </message>
    <message>
        <source>Копий</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>Проверка копий</source>
        <translation>Verification of the copies</translation>
    </message>
    <message>
        <source>Испорченных копий: %1.</source>
        <translation>Bad copies: %1.</translation>
    </message>
    <message>
        <source>Все копии прочитаны и совпали с источником.</source>
        <translation>Every copy was read back and matched the source.</translation>
    </message>
    <message>
        <source>Испорчено</source>
        <translation>Bad</translation>
    </message>
    <message>
        <source>Кэш</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Спад скорости</source>
        <translation>Fall of the rate</translation>
    </message>
    <message>
        <source>С порции</source>
        <translation>From portion</translation>
    </message>
    <message>
        <source>Файлов до</source>
        <translation>Files before</translation>
    </message>
    <message>
        <source>Файлов/с до</source>
        <translation>Files/s before</translation>
    </message>
    <message>
        <source>Файлов/с после</source>
        <translation>Files/s after</translation>
    </message>
    <message>
        <source>Запуск %1</source>
        <translation>Run %1</translation>
    </message>
    <message>
        <source>Время каждой порции по проходам, среднее и допуск.</source>
        <translation>The time of every portion pass by pass, the average and the tolerance.</translation>
    </message>
    <message>
        <source>A: %1, B: %2</source>
        <translation>A: %1, B: %2</translation>
    </message>
    <message>
        <source>Изменение, %</source>
        <translation>Change, %</translation>
    </message>
    <message>
        <source>Отчёт Tolvarin</source>
        <translation>Tolvarin report</translation>
    </message>
    <message>
        <source>Запуски: %1.</source>
        <translation>Runs: %1.</translation>
    </message>
    <message>
        <source>Сравнение с первым запуском</source>
        <translation>Comparison with the first run</translation>
    </message>
    <message>
        <source>Все запуски в одном графике.</source>
        <translation>All runs in one chart.</translation>
    </message>
    <message>
        <source>Копия</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Неисправность</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>Байт</source>
        <translation>Byte</translation>
    </message>
</context>
<context>
    <name>tolvarin::RunChart</name>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Порция</source>
        <translation>Portion</translation>
    </message>
    <message>
        <source>Время порции, сек.</source>
        <translation>Portion time, s</translation>
    </message>
    <message>
        <source>Файлов в секунду</source>
        <translation>Files per second</translation>
    </message>
    <message>
        <source>Проход %1</source>
        <translation>Pass %1</translation>
    </message>
    <message>
        <source>Среднее по проходам</source>
        <translation>Average over passes</translation>
    </message>
    <message>
        <source>Допуск ±%1 сек.</source>
        <translation>Tolerance ±%1 s</translation>
    </message>
    <message>
        <source>Порции с предупреждением</source>
        <translation>Portions with a warning</translation>
    </message>
    <message>
        <source>Сравнение прогонов</source>
        <translation>Runs compared</translation>
    </message>
    <message>
        <source>Разброс всех проходов (%1)</source>
        <translation>Spread of all passes (%1)</translation>
    </message>
    <message>
        <source>Прогона ещё не было</source>
        <translation>No run yet</translation>
    </message>
    <message>
        <source>%1, прогон %2</source>
        <translation>%1, run %2</translation>
    </message>
    <message>
        <source>&amp;По вертикали:</source>
        <translation>&amp;Vertical axis:</translation>
    </message>
    <message>
        <source>По вертикали</source>
        <translation>Vertical axis</translation>
    </message>
    <message>
        <source>Секунды на порцию</source>
        <translation>Seconds per portion</translation>
    </message>
    <message>
        <source>&amp;Сохранить изображение…</source>
        <translation>&amp;Save image…</translation>
    </message>
    <message>
        <source>Сохранить изображение</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>Изображение PNG (*.png);;Рисунок SVG (*.svg)</source>
        <translation>PNG image (*.png);;SVG drawing (*.svg)</translation>
    </message>
    <message>
        <source>Не удалось сохранить изображение: %1</source>
        <translation>Could not save the image: %1</translation>
    </message>
    <message>
        <source>Спад скорости после %1 файлов</source>
        <translation>Speed fell after %1 files</translation>
    </message>
    <message>
        <source>%1 — нет замеров</source>
        <translation>%1 — nothing measured</translation>
    </message>
</context>
<context>
    <name>tolvarin::RunComparison</name>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>разница больше разброса проходов</source>
        <translation>the difference exceeds the spread of the passes</translation>
    </message>
    <message>
        <source>разница в пределах разброса проходов</source>
        <translation>the difference lies within the spread of the passes</translation>
    </message>
    <message>
        <source>Итог: A (%1) быстрее, %2 файлов/с против %3 (%4); %5.</source>
        <translation>Verdict: A (%1) is faster, %2 files/s against %3 (%4); %5.</translation>
    </message>
    <message>
        <source>Итог: B (%1) быстрее, %2 файлов/с против %3 (%4); %5.</source>
        <translation>Verdict: B (%1) is faster, %2 files/s against %3 (%4); %5.</translation>
    </message>
    <message>
        <source>Итог: A и B одинаково быстры.</source>
        <translation>Verdict: A and B are equally fast.</translation>
    </message>
    <message>
        <source>Итог: не определён; у запуска нет медианы файлов/с (ни одного завершённого прохода, или часы не заметили хода времени: попробуйте --precise-clock).</source>
        <translation>Verdict: undecided; a run has no files/s median (no completed pass, or the clock saw no time pass: try --precise-clock).</translation>
    </message>
    <message>
        <source>запуск</source>
        <translation>run</translation>
    </message>
    <message>
        <source>начало</source>
        <translation>started</translation>
    </message>
    <message>
        <source>диск</source>
        <translation>drive</translation>
    </message>
    <message>
        <source>часы</source>
        <translation>clock</translation>
    </message>
    <message>
        <source>различия в настройках: нет</source>
        <translation>settings that differ: none</translation>
    </message>
    <message>
        <source>различия в настройках:</source>
        <translation>settings that differ:</translation>
    </message>
    <message>
        <source>файлов/с, медиана</source>
        <translation>files/s median</translation>
    </message>
    <message>
        <source>файлов/с, мин..макс</source>
        <translation>files/s min..max</translation>
    </message>
    <message>
        <source>задержка p99, мкс</source>
        <translation>latency p99, us</translation>
    </message>
    <message>
        <source>среднее по порциям, сек.:</source>
        <translation>average per portion, s:</translation>
    </message>
    <message>
        <source>порция %1</source>
        <translation>portion %1</translation>
    </message>
    <message>
        <source>среднее в целом, сек.</source>
        <translation>overall average, s</translation>
    </message>
    <message>
        <source>%1 -&gt; %2 после %3</source>
        <translation>%1 -&gt; %2 after %3</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>спад, файлов/с</source>
        <translation>fall, files/s</translation>
    </message>
    <message>
        <source>проходов со спадом</source>
        <translation>passes with a fall</translation>
    </message>
    <message>
        <source>устойчивый режим</source>
        <translation>steady state</translation>
    </message>
    <message>
        <source>нет замеров</source>
        <translation>nothing measured</translation>
    </message>
</context>
<context>
    <name>tolvarin::RunDocument</name>
    <message>
        <source>не документ результатов</source>
        <translation>not a result document</translation>
    </message>
    <message>
        <source>не документ %1</source>
        <translation>not a %1 document</translation>
    </message>
    <message>
        <source>в нём нет списка запусков</source>
        <translation>no runs</translation>
    </message>
    <message>
        <source>проход нагрузки %1 не сходится со своими столбцами: порций по плану %2, в столбцах %3</source>
        <translation>workload pass %1 does not match its columns: %2 portions planned, %3 in the columns</translation>
    </message>
    <message>
        <source>порций по плану больше, чем держат столбцы: %1 сверх них, можно не больше %2</source>
        <translation>more portions planned than the columns hold: %1 beyond them, at most %2</translation>
    </message>
</context>
<context>
    <name>tolvarin::RunWords</name>
    <message>
        <source>завершён</source>
        <translation>completed</translation>
    </message>
    <message>
        <source>отказ</source>
        <translation>refused</translation>
    </message>
    <message>
        <source>прерван</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>ошибка копирования</source>
        <translation>copy failure</translation>
    </message>
    <message>
        <source>сообщение об ошибке</source>
        <translation>error report</translation>
    </message>
    <message>
        <source>Набор запусков</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>tolvarin::SettingsTable</name>
    <message>
        <source>Биты в байте файла</source>
        <translation>Bits of the file&apos;s byte</translation>
    </message>
    <message>
        <source>Формирование байта для тестового файла. Предполагается противодействие механизмам кеширования данных ОС.</source>
        <translation>The byte the test file is filled with, meant to work against the system&apos;s data caching.</translation>
    </message>
    <message>
        <source>биты байта заполнения (не более 8 знаков)</source>
        <translation>bits of the fill byte (at most 8 characters)</translation>
    </message>
    <message>
        <source>Размер файла, байтов</source>
        <translation>File size, bytes</translation>
    </message>
    <message>
        <source>Размер тестового файла в байтах. Сохраняется в директории ПО.</source>
        <translation>Size of the test file in bytes. It is kept in the program&apos;s folder.</translation>
    </message>
    <message>
        <source>размер исходного файла в байтах</source>
        <translation>size of the source file in bytes</translation>
    </message>
    <message>
        <source>Файлов в порции (&gt;=10000 или =1)</source>
        <translation>Files per portion (&gt;=10000 or =1)</translation>
    </message>
    <message>
        <source>Количество файлов, в рамках которого идет оценка времени записи на носитель. Оптимальное значение - 10000, т.к. при 200-300тыс. файлов NTFS начинает тормозить.</source>
        <translation>The number of files over which the time of writing to the medium is measured. 10000 is best, as NTFS slows down at 200-300 thousand files.</translation>
    </message>
    <message>
        <source>файлов в порции (&gt;=10000 или =1)</source>
        <translation>files per portion (&gt;=10000 or =1)</translation>
    </message>
    <message>
        <source>Порций в проходе (от 3)</source>
        <translation>Portions per pass (from 3)</translation>
    </message>
    <message>
        <source>Количество оцениваемых порций файлов для расчета усредненного времени их записи. Первая порция всегда игнорируется как технически проблемная.</source>
        <translation>The number of portions measured to average their writing time. The first portion is always left out as technically unreliable.</translation>
    </message>
    <message>
        <source>порций в проходе (от 3)</source>
        <translation>portions per pass (from 3)</translation>
    </message>
    <message>
        <source>Проходов (от 10)</source>
        <translation>Passes (from 10)</translation>
    </message>
    <message>
        <source>Сколько раз будет записана каждая порция файлов.</source>
        <translation>How many times each portion of files is written.</translation>
    </message>
    <message>
        <source>проходов (советуется от 10)</source>
        <translation>passes (from 10 advised)</translation>
    </message>
    <message>
        <source>Макс. разница порций, сек</source>
        <translation>Max. portion difference, s</translation>
    </message>
    <message>
        <source>Если в рамках порций с одинаковым номером фиксируется большая дельта по времени записи - будет выдана информация в окно результатов.</source>
        <translation>When portions of the same number differ by more than this in writing time, the results list says so.</translation>
    </message>
    <message>
        <source>наибольшая допустимая разница порции между проходами, секунд</source>
        <translation>largest tolerated difference of a portion between passes, seconds</translation>
    </message>
    <message>
        <source>Постоянная папка результатов</source>
        <translation>Fixed destination folder</translation>
    </message>
    <message>
        <source>Для предотвращения какого-либо кеширования данных, данную опцию лучше не включать.</source>
        <translation>To keep any data caching out, better leave this option off.</translation>
    </message>
    <message>
        <source>одна постоянная папка результатов для всех проходов</source>
        <translation>one fixed destination folder for all passes</translation>
    </message>
    <message>
        <source>Очищать после прохода</source>
        <translation>Erase after each pass</translation>
    </message>
    <message>
        <source>Желательная опция, т.к. NTFS начинает тормозить при достижении 200-300тыс. файлов в папке.</source>
        <translation>Advised, as NTFS slows down at 200-300 thousand files in a folder.</translation>
    </message>
    <message>
        <source>не очищать папку результатов после прохода</source>
        <translation>keep the destination folder after a pass</translation>
    </message>
    <message>
        <source>Очищать лог при создании файлов</source>
        <translation>Erase the log when creating files</translation>
    </message>
    <message>
        <source>переписывать лог, а не дописывать</source>
        <translation>rewrite the log file instead of appending</translation>
    </message>
    <message>
        <source>Подробный лог</source>
        <translation>Detailed log</translation>
    </message>
    <message>
        <source>Рекомендуется при ознакомлении с ПО.</source>
        <translation>Advised while getting to know the program.</translation>
    </message>
    <message>
        <source>без подробных строк в логе</source>
        <translation>leave out the detailed lines</translation>
    </message>
</context>
<context>
    <name>tolvarin::WindowProgram</name>
    <message>
        <source>tolvarin: окно Tolvarin, которое измеряет, как быстро файловая система создаёт много маленьких файлов.
Без дисплея (DISPLAY, WAYLAND_DISPLAY и QT_QPA_PLATFORM не заданы) вместо окна запускается tolvarin-cli с заданными здесь параметрами; см. tolvarin-cli --help.</source>
        <translation>tolvarin: the window of Tolvarin, which measures how fast a file system creates many small files.
Without a display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset) it runs tolvarin-cli with the options given here instead; see tolvarin-cli --help.</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>показать эту справку и выйти</source>
        <translation>print this help message and exit</translation>
    </message>
    <message>
        <source>папка Лог.txt, File.20GB и File.tmp (по умолчанию: TOLVARIN_PROGRAM_FOLDER, иначе папка программы, пока в неё можно писать, иначе $XDG_DATA_HOME/tolvarin и, для File.tmp, $XDG_CACHE_HOME/tolvarin)</source>
        <translation>folder of Лог.txt, File.20GB and File.tmp (default: TOLVARIN_PROGRAM_FOLDER, else the executable&apos;s folder while it is writable, else $XDG_DATA_HOME/tolvarin and, for File.tmp, $XDG_CACHE_HOME/tolvarin)</translation>
    </message>
    <message>
        <source>язык окна: ru (по умолчанию) или en; также TOLVARIN_LANGUAGE</source>
        <translation>language of the window: ru (default) or en; also TOLVARIN_LANGUAGE</translation>
    </message>
    <message>
        <source>показать версию и выйти</source>
        <translation>show the version and exit</translation>
    </message>
    <message>
        <source> (см. --help)</source>
        <translation> (see --help)</translation>
    </message>
    <message>
        <source>tolvarin: нет такой папки программы: %1</source>
        <translation>tolvarin: no such program folder: %1</translation>
    </message>
    <message>
        <source>папка для измерения: добавляется в список дисков и выбрана при запуске (по умолчанию: диск текущей папки)</source>
        <translation>a folder to measure: added to the drive list and chosen at start (default: the drive of the current folder)</translation>
    </message>
    <message>
        <source>tolvarin: нет такой папки: %1</source>
        <translation>tolvarin: no such folder: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::History</name>
    <message>
        <source>%1: запуска %2 нет в истории</source>
        <translation>%1: no run %2 in the history</translation>
    </message>
    <message>
        <source>не удалось записать документ результатов: %1</source>
        <translation>cannot write the result document: %1</translation>
    </message>
    <message>
        <source>%1: в нём нет запусков</source>
        <translation>%1: holds no run</translation>
    </message>
    <message>
        <source>%1: запусков в нём: %2, запуска %3 нет</source>
        <translation>%1: holds %2 run(s), no run %3</translation>
    </message>
    <message>
        <source>%1: ни номер в истории, ни документ результатов</source>
        <translation>%1: neither a history id nor a result document</translation>
    </message>
    <message>
        <source>запуск %1: --no-history не оставляет истории, которую читать</source>
        <translation>run %1: --no-history leaves no history to read</translation>
    </message>
    <message>
        <source>№</source>
        <translation>id</translation>
    </message>
    <message>
        <source>начало</source>
        <translation>started</translation>
    </message>
    <message>
        <source>диск</source>
        <translation>drive</translation>
    </message>
    <message>
        <source>ФС</source>
        <translation>fs</translation>
    </message>
    <message>
        <source>размер</source>
        <translation>size</translation>
    </message>
    <message>
        <source>файлов/с, медиана</source>
        <translation>files/s median</translation>
    </message>
    <message>
        <source>итог</source>
        <translation>outcome</translation>
    </message>
    <message>
        <source>нагрузка</source>
        <translation>workload</translation>
    </message>
    <message>
        <source>история: %1; запуск в неё не записан</source>
        <translation>history: %1; the run is not recorded</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::Options</name>
    <message>
        <source>%1 не должен содержать управляющих знаков</source>
        <translation>%1 must not hold control characters</translation>
    </message>
    <message>
        <source>%1: нет такой папки: %2</source>
        <translation>%1: no such folder: %2</translation>
    </message>
    <message>
        <source>%1 принимает не более %2 знаков</source>
        <translation>%1 takes at most %2 characters</translation>
    </message>
    <message>
        <source>%1: измеряет, как быстро файловая система создаёт много маленьких файлов.
Каждый текст берётся как набран и читается в локали пользователя, как его читает окно.</source>
        <translation>%1: measures how fast a file system creates many small files.
Every text is taken as typed and read in the user&apos;s locale, as the window reads it.</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>показать эту справку и выйти</source>
        <translation>print this help message and exit</translation>
    </message>
    <message>
        <source>папка, в которой создаются папки результатов (по умолчанию: точка монтирования, на которой лежит текущая папка)</source>
        <translation>folder that receives the destination folders (default: the mount that holds the current folder)</translation>
    </message>
    <message>
        <source>папка Лог.txt, File.20GB и File.tmp (по умолчанию: TOLVARIN_PROGRAM_FOLDER, иначе папка программы, пока в неё можно писать, иначе $XDG_DATA_HOME/tolvarin и, для File.tmp, $XDG_CACHE_HOME/tolvarin)</source>
        <translation>folder of Лог.txt, File.20GB and File.tmp (default: TOLVARIN_PROGRAM_FOLDER, else the executable&apos;s folder while it is writable, else $XDG_DATA_HOME/tolvarin and, for File.tmp, $XDG_CACHE_HOME/tolvarin)</translation>
    </message>
    <message>
        <source>запустить цепочку предустановок вместо одного теста</source>
        <translation>run a preset chain instead of one run</translation>
    </message>
    <message>
        <source>отмерять порции монотонными часами высокого разрешения</source>
        <translation>time portions with a monotonic high-resolution clock</translation>
    </message>
    <message>
        <source>подать звук по окончании</source>
        <translation>sound the end tone</translation>
    </message>
    <message>
        <source>для сценариев: без строки о папке программы и без строки хода теста</source>
        <translation>for scripts: no program folder line and no progress line</translation>
    </message>
    <message>
        <source>язык справки и строки хода теста: ru (по умолчанию) или en; также TOLVARIN_LANGUAGE</source>
        <translation>language of the help and the progress line: ru (default) or en; also TOLVARIN_LANGUAGE</translation>
    </message>
    <message>
        <source>показать версию и выйти</source>
        <translation>show the version and exit</translation>
    </message>
    <message>
        <source> (см. --help)</source>
        <translation> (see --help)</translation>
    </message>
    <message>
        <source>после прогона нарисовать его порции в FILE.svg или FILE.png</source>
        <translation>after the run, draw its portions into FILE.svg or FILE.png</translation>
    </message>
    <message>
        <source>--plot рисует файлы в секунду вместо секунд на порцию</source>
        <translation>--plot draws files per second instead of seconds per portion</translation>
    </message>
    <message>
        <source>Прошлые запуски: tolvarin-cli plot ID|FILE.json ... -o FILE.svg рисует запуски истории или документов результатов
в одном графике (см. tolvarin-cli plot --help).</source>
        <translation>Past runs: tolvarin-cli plot ID|FILE.json ... -o FILE.svg draws runs of the history or result documents
into one chart (see tolvarin-cli plot --help).</translation>
    </message>
    <message>
        <source>Отчёт: tolvarin-cli report ID|FILE.json ... -o FILE.html пишет их страницу HTML с таблицами и графиками (см.
tolvarin-cli report --help).</source>
        <translation>Report: tolvarin-cli report ID|FILE.json ... -o FILE.html writes their HTML page with tables and charts (see
tolvarin-cli report --help).</translation>
    </message>
    <message>
        <source>--plot: имя должно кончаться на .svg или .png: %1</source>
        <translation>--plot: the name must end in .svg or .png: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::Plot</name>
    <message>
        <source>графикам нужен QApplication, а у этой программы его нет</source>
        <translation>charts need a QApplication, and this program has none</translation>
    </message>
    <message>
        <source>эта сборка не рисует графиков (собрана без Qt Charts)</source>
        <translation>this build draws no charts (built without Qt Charts)</translation>
    </message>
    <message>
        <source>ни одна порция не засечена, рисовать в %1 нечего</source>
        <translation>no portion was timed, so there is nothing to draw into %1</translation>
    </message>
    <message>
        <source>не удалось нарисовать график: %1</source>
        <translation>cannot draw the chart: %1</translation>
    </message>
    <message>
        <source>tolvarin-cli plot: рисует прошлые запуски в одном графике, каждый своим цветом.
SOURCE — номер запуска в истории (как их перечисляет tolvarin-cli history) или
документ результатов (FILE.json, как его пишет --json: все его запуски; FILE.json:N:
его N-й запуск).</source>
        <translation>tolvarin-cli plot: draws past runs into one chart, each run in a colour of its own.
SOURCE is the id of a run in the history (as tolvarin-cli history lists them) or a
result document (FILE.json as --json writes it: every run it holds; FILE.json:N: its
N-th run).</translation>
    </message>
    <message>
        <source>Запуск более чем из %1 проходов рисуется не всеми линиями: первый и
последний проходы, самый медленный и самый быстрый и другие поровну между ними,
всего не более %1, а под ними полосой разброс всех проходов.</source>
        <translation>A run of more than %1 passes is drawn with some of its lines: the first and
the last pass, the slowest and the fastest and others spread evenly between, %1 at
most, over a band of the spread of all passes.</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>показать эту справку и выйти</source>
        <translation>show this help and exit</translation>
    </message>
    <message>
        <source>номер в истории или документ результатов</source>
        <translation>history id or result document</translation>
    </message>
    <message>
        <source>рисунок, который записать: FILE.svg или FILE.png</source>
        <translation>the picture to write: FILE.svg or FILE.png</translation>
    </message>
    <message>
        <source>рисовать файлы в секунду вместо секунд на порцию</source>
        <translation>draw files per second instead of seconds per portion</translation>
    </message>
    <message>
        <source>история запусков (по умолчанию: $TOLVARIN_HISTORY, иначе $XDG_DATA_HOME/tolvarin/history.sqlite)</source>
        <translation>the run history (default: $TOLVARIN_HISTORY, else $XDG_DATA_HOME/tolvarin/history.sqlite)</translation>
    </message>
    <message>
        <source>язык справки и графика: ru (по умолчанию) или en; также TOLVARIN_LANGUAGE</source>
        <translation>language of the help and the chart: ru (the default) or en; also TOLVARIN_LANGUAGE</translation>
    </message>
    <message>
        <source> (см. tolvarin-cli plot --help)</source>
        <translation> (see tolvarin-cli plot --help)</translation>
    </message>
    <message>
        <source>plot: имя рисунка должно кончаться на .svg или .png: %1</source>
        <translation>plot: the picture&apos;s name must end in .svg or .png: %1</translation>
    </message>
    <message>
        <source>plot: не удалось нарисовать график: %1</source>
        <translation>plot: cannot draw the chart: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::Report</name>
    <message>
        <source>tolvarin-cli report: пишет прошлые запуски в одну страницу HTML, которая ничего не
загружает и читается без сценариев: скорость и разброс, диск и система, настройки,
каждый проход и порция, предупреждения, задержки, проверка и спад скорости, графики,
а для двух запусков и более сравнение с первым.
SOURCE — номер запуска в истории (как их перечисляет tolvarin-cli history) или
документ результатов (FILE.json, как его пишет --json: все его запуски; FILE.json:N:
его N-й запуск).</source>
        <translation>tolvarin-cli report: writes past runs into one HTML page that loads nothing and reads
without scripts: rate and spread, drive and system, settings, every pass and portion,
warnings, latency, verification and the fall of the rate, charts, and for two runs or
more the comparison with the first.
SOURCE is a run's number in the history (as tolvarin-cli history lists them) or a
result document (FILE.json, as --json writes it: all its runs; FILE.json:N: its N-th
run).</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source> (см. tolvarin-cli report --help)</source>
        <translation> (see tolvarin-cli report --help)</translation>
    </message>
    <message>
        <source>report: не удалось записать отчёт: %1</source>
        <translation>report: could not write the report: %1</translation>
    </message>
    <message>
        <source>показать эту справку и выйти</source>
        <translation>show this help and exit</translation>
    </message>
    <message>
        <source>номер в истории или документ результатов</source>
        <translation>a number in the history or a result document</translation>
    </message>
    <message>
        <source>страница отчёта, которую записать (FILE.html)</source>
        <translation>the report page to write (FILE.html)</translation>
    </message>
    <message>
        <source>история запусков (по умолчанию: $TOLVARIN_HISTORY, иначе $XDG_DATA_HOME/tolvarin/history.sqlite)</source>
        <translation>the run history (default: $TOLVARIN_HISTORY, else $XDG_DATA_HOME/tolvarin/history.sqlite)</translation>
    </message>
    <message>
        <source>язык справки и отчёта: ru (по умолчанию) или en; также TOLVARIN_LANGUAGE</source>
        <translation>the language of the help and the report: ru (the default) or en; also TOLVARIN_LANGUAGE</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::ResultOptions</name>
    <message>
        <source>стандартный вывод: строки результатов (text), документ результатов (json, csv) или по строке JSON на запуск (jsonl); так же для history, history show и compare</source>
        <translation>standard output: the result lines (text), the result document (json, csv) or a JSON line per run (jsonl); the same for history, history show and compare</translation>
    </message>
    <message>
        <source>записать документ результатов в FILE как JSON; FILE - — в стандартный вывод, строки результатов тогда идут в стандартный поток ошибок</source>
        <translation>write the result document as JSON to FILE; FILE - is standard output, and the result lines then go to standard error</translation>
    </message>
    <message>
        <source>записать документ результатов в FILE как CSV; FILE - — в стандартный вывод, строки результатов тогда идут в стандартный поток ошибок</source>
        <translation>write the result document as CSV to FILE; FILE - is standard output, and the result lines then go to standard error</translation>
    </message>
    <message>
        <source>записать главные цифры прогона (файлов/с: медиана, минимум, максимум; задержки; испорченные копии) в FILE в текстовом формате OpenMetrics, как его читает textfile collector node exporter; FILE - — в стандартный вывод, строки результатов тогда идут в стандартный поток ошибок</source>
        <translation>write the run&apos;s headline figures (files/s: median, minimum, maximum; latencies; bad copies) to FILE in the OpenMetrics text format, as the node exporter&apos;s textfile collector reads it; FILE - is standard output, and the result lines then go to standard error</translation>
    </message>
    <message>
        <source>%1 и %2 оба пишут в стандартный вывод; одно из них направьте в файл</source>
        <translation>%1 and %2 both write to standard output; send one of them to a file</translation>
    </message>
    <message>
        <source>засекать каждое копирование (с нагрузкой — копирования фазы create у каждого писателя, fsync и fdatasync входят в их время): процентили и гистограмма в документе</source>
        <translation>time every copy (under a workload the create phase&apos;s copies of every writer, fsync and fdatasync inside their time): percentiles and a histogram in the document</translation>
    </message>
    <message>
        <source>история запусков (по умолчанию: $TOLVARIN_HISTORY, иначе $XDG_DATA_HOME/tolvarin/history.sqlite)</source>
        <translation>the run history (default: $TOLVARIN_HISTORY, else $XDG_DATA_HOME/tolvarin/history.sqlite)</translation>
    </message>
    <message>
        <source>не записывать запуск в историю</source>
        <translation>do not record the run in the history</translation>
    </message>
    <message>
        <source>перечислить записанные запуски</source>
        <translation>list the recorded runs</translation>
    </message>
    <message>
        <source>вывести документ результатов одного запуска (json, jsonl или csv)</source>
        <translation>print one run&apos;s result document (json, jsonl or csv)</translation>
    </message>
    <message>
        <source>номер запуска в истории</source>
        <translation>the run&apos;s id in the history</translation>
    </message>
    <message>
        <source>записать все записанные запуски в FILE.csv</source>
        <translation>write every recorded run to FILE.csv</translation>
    </message>
    <message>
        <source>файл CSV (с именем .json: JSON); - — стандартный вывод в формате --output-format (text: CSV)</source>
        <translation>CSV file (a .json name: JSON); - is standard output in the --output-format (text: CSV)</translation>
    </message>
    <message>
        <source>сравнить два запуска, каждый — номер в истории или документ JSON</source>
        <translation>compare two runs, each a history id or a JSON document</translation>
    </message>
    <message>
        <source>номер в истории или документ результатов</source>
        <translation>history id or result document</translation>
    </message>
    <message>
        <source>Подкоманды</source>
        <translation>Subcommands</translation>
    </message>
    <message>
        <source>--history и --no-history исключают друг друга</source>
        <translation>--history and --no-history exclude each other</translation>
    </message>
    <message>
        <source>--no-history не оставляет истории, которую читать</source>
        <translation>--no-history leaves no history to read</translation>
    </message>
    <message>
        <source>history show: нет такого номера запуска: %1</source>
        <translation>history show: no such run id: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::Run</name>
    <message>
        <source>tolvarin-cli: папка программы: %1</source>
        <translation>tolvarin-cli: program folder: %1</translation>
    </message>
    <message>
        <source>tolvarin-cli: папка программы: %1 (File.tmp: %2)</source>
        <translation>tolvarin-cli: program folder: %1 (File.tmp: %2)</translation>
    </message>
    <message>
        <source>tolvarin-cli: нет права создать папку %1 (%2). Тест не начат.</source>
        <translation>tolvarin-cli: you may not create the folder %1 (%2). The test has not started.</translation>
    </message>
    <message>
        <source>Чтобы измерить этот диск в своей домашней папке, укажите --drive %1.</source>
        <translation>To measure this drive in your home folder, give --drive %1.</translation>
    </message>
    <message>
        <source>Укажите в --drive папку, в которую можно писать.</source>
        <translation>Give --drive a folder you may write to.</translation>
    </message>
    <message>
        <source>Скорость упала с %1 до %2 файлов/с после %3 файлов</source>
        <translation>Speed fell from %1 to %2 files/s after %3 files</translation>
    </message>
    <message>
        <source>Скорость упала с %1 до %2 файлов/с после %3 файлов (проход %4; спад в %5 из %6 проходов)</source>
        <translation>Speed fell from %1 to %2 files/s after %3 files (pass %4; a fall in %5 of %6 passes)</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::TerminalOutput</name>
    <message>
        <source>проход %1/%2, порция %3/%4, %5 файлов/с, осталось ~%6 с</source>
        <translation>pass %1/%2, portion %3/%4, %5 files/s, ~%6 s left</translation>
    </message>
    <message>
        <source>проход %1/%2, порция %3/%4</source>
        <translation>pass %1/%2, portion %3/%4</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::Verification</name>
    <message>
        <source>копии нет</source>
        <translation>the copy is missing</translation>
    </message>
    <message>
        <source>копия короче источника: %1 байт</source>
        <translation>the copy is shorter than the source: %1 bytes</translation>
    </message>
    <message>
        <source>копия длиннее источника в %1 байт</source>
        <translation>the copy is longer than the source of %1 bytes</translation>
    </message>
    <message>
        <source>байт %1: %2 вместо %3</source>
        <translation>byte %1: %2 instead of %3</translation>
    </message>
    <message>
        <source>не читается: %1</source>
        <translation>unreadable: %1</translation>
    </message>
    <message>
        <source>  проход %1, %2: %3
</source>
        <translation>  pass %1, %2: %3
</translation>
    </message>
    <message>
        <source>Проверка записанного: все копии верны (%1).
</source>
        <translation>Verification of what was written: every copy is right (%1).
</translation>
    </message>
    <message>
        <source>Проверка записанного: испорчено копий: %1 из %2.
</source>
        <translation>Verification of what was written: %1 of %2 copies are bad.
</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::VerifyOptions</name>
    <message>
        <source>после копий каждого прохода прочитать каждую копию и сравнить с источником (вне порций); код выхода 6 при испорченной копии</source>
        <translation>after each pass's copies read every copy back and compare it with the source (outside the portions); exit code 6 for a bad copy</translation>
    </message>
    <message>
        <source>Проверка носителя</source>
        <translation>Checking the medium</translation>
    </message>
    <message>
        <source>перед фазами stat и read и перед проверкой вытеснить копии из кэша страниц, чтобы читать с носителя</source>
        <translation>before the stat and read phases and before the verification drop the copies from the page cache, so that they are read from the medium</translation>
    </message>
    <message>
        <source>--drop-caches нужен --verify или фаза stat или read в --phases</source>
        <translation>--drop-caches needs --verify or a stat or read phase in --phases</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::WorkloadOptions</name>
    <message>
        <source>Нагрузки (по умолчанию все выключены)</source>
        <translation>Workloads (each off by default)</translation>
    </message>
    <message>
        <source>N писателей, каждый копирует свою долю каждой порции в свою папку; порция кончается, когда её закончит самый медленный</source>
        <translation>N writers, each copying its share of every portion into a folder of its own; a portion ends when the slowest has finished it</translation>
    </message>
    <message>
        <source>разложить копии прохода по папкам не более чем по N файлов, созданным до засекаемых копий</source>
        <translation>spread the copies of a pass over folders of at most N files each, made before the timed copies</translation>
    </message>
    <message>
        <source>создавать папки --files-per-dir внутри засекаемых копий</source>
        <translation>make the folders of --files-per-dir inside the timed copies</translation>
    </message>
    <message>
        <source>none, fsync или fdatasync после каждой копии или syncfs в конце каждой порции; засекается внутри порции</source>
        <translation>none, fsync or fdatasync after each copy, or syncfs at each portion&apos;s end; timed inside the portion</translation>
    </message>
    <message>
        <source>засекаемые фазы каждого прохода из create,stat,read,delete: после копий — stat каждой, чтение каждой целиком, удаление каждой</source>
        <translation>timed phases of every pass, from create,stat,read,delete: after the copies, stat each, read each whole, delete each</translation>
    </message>
    <message>
        <source>закончить проход через SECONDS секунд, даже если не все порции сделаны</source>
        <translation>end a pass after SECONDS even if not all portions are done</translation>
    </message>
    <message>
        <source>--threads принимает число писателей от 1 до %1</source>
        <translation>--threads takes a number of writers from 1 to %1</translation>
    </message>
    <message>
        <source>--files-per-dir принимает не меньше 1</source>
        <translation>--files-per-dir takes at least 1</translation>
    </message>
    <message>
        <source>--time-mkdir требует --files-per-dir</source>
        <translation>--time-mkdir needs --files-per-dir</translation>
    </message>
    <message>
        <source>--phases: нет фазы &quot;%1&quot; (create, stat, read, delete)</source>
        <translation>--phases: no phase &quot;%1&quot; (create, stat, read, delete)</translation>
    </message>
    <message>
        <source>--phases называет &quot;%1&quot; дважды</source>
        <translation>--phases names &quot;%1&quot; twice</translation>
    </message>
    <message>
        <source>--phases принимает список вроде create,stat,read,delete</source>
        <translation>--phases takes a list such as create,stat,read,delete</translation>
    </message>
    <message>
        <source>--time-limit принимает число секунд больше 0</source>
        <translation>--time-limit takes a number of seconds above 0</translation>
    </message>
</context>
<context>
    <name>tolvarin::mpi::Group</name>
    <message>
        <source>ранг %1 (%2)</source>
        <translation>rank %1 (%2)</translation>
    </message>
    <message>
        <source>отказ в прогоне</source>
        <translation>run refused</translation>
    </message>
    <message>
        <source>файл не записался</source>
        <translation>a file was not written</translation>
    </message>
    <message>
        <source>отчёт об ошибке</source>
        <translation>error report</translation>
    </message>
    <message>
        <source>остановлен сигналом %1</source>
        <translation>stopped by signal %1</translation>
    </message>
    <message>
        <source>ранг %1 (%2) не пришёл на встречу группы за %3 с.</source>
        <translation>rank %1 (%2) did not come to the group&apos;s meeting within %3 s.</translation>
    </message>
    <message>
        <source>встреча группы не состоялась за %1 с.</source>
        <translation>the group&apos;s meeting did not take place within %1 s.</translation>
    </message>
    <message>
        <source>прогон остановлен на рангах, что остались на связи (%1).</source>
        <translation>the run was stopped on the ranks still reachable (%1).</translation>
    </message>
    <message>
        <source>прогон остановлен на всех рангах (%1).</source>
        <translation>the run was stopped on all ranks (%1).</translation>
    </message>
    <message>
        <source>группа: %1 файлов/с (медиана проходов), процессов: %2, хостов: %3</source>
        <translation>group: %1 files/s (median of the passes), processes: %2, hosts: %3</translation>
    </message>
    <message>
        <source>%1: %2 файлов/с</source>
        <translation>%1: %2 files/s</translation>
    </message>
    <message>
        <source>проверка записанного: испорчено копий: %1 из %2 на всех рангах (%3).</source>
        <translation>verification of what was written: %1 of %2 copies are bad on all ranks (%3).</translation>
    </message>
    <message>
        <source>испорчено копий: %1 из %2</source>
        <translation>%1 of %2 copies are bad</translation>
    </message>
</context>
<context>
    <name>tolvarin::mpi::Options</name>
    <message>
        <source>по папке на каждый процесс задания, через запятую: процесс k копирует в k-ю вместо --drive</source>
        <translation>one folder for each process of the job, comma-separated: process k copies below the k-th instead of --drive</translation>
    </message>
    <message>
        <source>только прогоны: история и сравнение — дело tolvarin-cli</source>
        <translation>runs only: the history and compare are tolvarin-cli&apos;s</translation>
    </message>
    <message>
        <source>--latency есть только у tolvarin-cli</source>
        <translation>--latency is tolvarin-cli&apos;s alone</translation>
    </message>
    <message>
        <source>--group-timeout принимает число секунд больше 0</source>
        <translation>--group-timeout takes a number of seconds above 0</translation>
    </message>
    <message>
        <source>сколько секунд процесс ждёт остальных на каждой встрече группы; без него — 10 самых долгих отрезков между встречами плюс 60; кто не пришёл, тот назван, и задание кончается с кодом 10</source>
        <translation>how many seconds a process waits for the others at each meeting of the group; without it, 10 times the longest stretch between meetings plus 60; whoever did not come is named, and the job ends with exit code 10</translation>
    </message>
    <message>
        <source>--drive-per-rank называет папок: %1, а процессов: %2</source>
        <translation>--drive-per-rank names %1 folders for %2 processes</translation>
    </message>
    <message>
        <source>--stonewall-wear-out нужен --time-limit</source>
        <translation>--stonewall-wear-out needs --time-limit</translation>
    </message>
    <message>
        <source>все процессы копируют в одну общую папку прохода, имена копий начинаются с ранга (rank3.)</source>
        <translation>every process copies into one common folder a pass, the copies&apos; names beginning with the rank (rank3.)</translation>
    </message>
    <message>
        <source>по --time-limit процессы, сделавшие меньше файлов, доделывают до числа самого быстрого</source>
        <translation>at --time-limit the processes that made fewer files go on to the count of the fastest</translation>
    </message>
    <message>
        <source>--drive-per-rank: нет такой папки: %1</source>
        <translation>--drive-per-rank: no such folder: %1</translation>
    </message>
</context>
<context>
    <name>tolvarin::mpi::Run</name>
    <message>
        <source>ранг %1 (%2): группа не ответила после сигнала %3; то, что ранг сделал, убрано.</source>
        <translation>rank %1 (%2): the group did not answer after signal %3; what the rank made is removed.</translation>
    </message>
    <message>
        <source>tolvarin-mpi: ранг %1: нет своей папки программы: %2</source>
        <translation>tolvarin-mpi: rank %1: no program folder of its own: %2</translation>
    </message>
</context>
<context>
    <name>tolvarin::IniFile</name>
    <message>
        <source>не читается: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>длиннее мебибайта</source>
        <translation>longer than a mebibyte</translation>
    </message>
    <message>
        <source>строка не вида ключ=значение</source>
        <translation>the line is no key=value</translation>
    </message>
    <message>
        <source>не файл INI</source>
        <translation>not an INI file</translation>
    </message>
</context>
<context>
    <name>tolvarin::cli::ProfileOptions</name>
    <message>
        <source>взять параметры из профиля FILE (INI, ключ — длинное имя параметра без --); параметры командной строки важнее</source>
        <translation>take the options from the profile FILE (INI, a key is an option's long name without --); options on the command line win</translation>
    </message>
    <message>
        <source>Профили</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>записать данные параметры (и профиля --profile) в профиль FILE и выйти, ничего не запуская</source>
        <translation>write the options given (and those of --profile) to the profile FILE and exit without running anything</translation>
    </message>
    <message>
        <source>профиль запишет и папки этой машины: диск, папку программы, папки процессов</source>
        <translation>the profile keeps this machine's folders too: the drive, the program folder, the processes' folders</translation>
    </message>
    <message>
        <source>профиль %1, ключ %2: %3</source>
        <translation>profile %1, key %2: %3</translation>
    </message>
    <message>
        <source>профиль %1, строка %2, ключ %3: %4</source>
        <translation>profile %1, line %2, key %3: %4</translation>
    </message>
    <message>
        <source>профиль %1: %2</source>
        <translation>profile %1: %2</translation>
    </message>
    <message>
        <source>профиль %1, строка %2: %3</source>
        <translation>profile %1, line %2: %3</translation>
    </message>
    <message>
        <source>нет такого параметра</source>
        <translation>no such option</translation>
    </message>
    <message>
        <source>этот параметр не хранится в профиле</source>
        <translation>this option is not kept in a profile</translation>
    </message>
    <message>
        <source>--with-drive нужен только с --save-profile</source>
        <translation>--with-drive is only for --save-profile</translation>
    </message>
    <message>
        <source>нет временного файла</source>
        <translation>no scratch file</translation>
    </message>
</context>
</TS>
