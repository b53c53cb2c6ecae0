<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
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
</context>
<context>
    <name>tolvarin::Form_Main</name>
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
        <translation>Copies the file "File.20GB" once.</translation>
    </message>
    <message>
        <source>Пакетная обработка (см. исходники)</source>
        <translation>Batch run (see the sources)</translation>
    </message>
    <message>
        <source>Многократный запуск стандартной кнопки создания файлов, но с применением различных настроек. Настройки задаются в исходном коде кнопки.</source>
        <translation>Runs the standard file creation several times with different settings. The settings are given in the button's source code.</translation>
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
        <translation>Standard file creation with the user's settings.</translation>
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
</context>
<context>
    <name>tolvarin::SettingsTable</name>
    <message>
        <source>Биты в байте файла</source>
        <translation>Bits of the file's byte</translation>
    </message>
    <message>
        <source>Формирование байта для тестового файла. Предполагается противодействие механизмам кеширования данных ОС.</source>
        <translation>The byte the test file is filled with, meant to work against the system's data caching.</translation>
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
        <translation>Size of the test file in bytes. It is kept in the program's folder.</translation>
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
        <source>Использование</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>ПАРАМЕТРЫ</source>
        <translation>OPTIONS</translation>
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
        <translation>folder of Лог.txt, File.20GB and File.tmp (default: TOLVARIN_PROGRAM_FOLDER, else the executable's folder while it is writable, else $XDG_DATA_HOME/tolvarin and, for File.tmp, $XDG_CACHE_HOME/tolvarin)</translation>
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
Every text is taken as typed and read in the user's locale, as the window reads it.</translation>
    </message>
    <message>
        <source>Использование</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>ПАРАМЕТРЫ</source>
        <translation>OPTIONS</translation>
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
        <translation>folder of Лог.txt, File.20GB and File.tmp (default: TOLVARIN_PROGRAM_FOLDER, else the executable's folder while it is writable, else $XDG_DATA_HOME/tolvarin and, for File.tmp, $XDG_CACHE_HOME/tolvarin)</translation>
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
</context>
<context>
    <name>tolvarin::cli::ResultOptions</name>
    <message>
        <source>стандартный вывод: строки результатов (text) или документ результатов</source>
        <translation>standard output: the result lines (text) or the result document</translation>
    </message>
    <message>
        <source>записать документ результатов в FILE как JSON</source>
        <translation>write the result document as JSON to FILE</translation>
    </message>
    <message>
        <source>записать документ результатов в FILE как CSV</source>
        <translation>write the result document as CSV to FILE</translation>
    </message>
    <message>
        <source>засекать каждое копирование: процентили и гистограмма в документе</source>
        <translation>time every copy: percentiles and a histogram in the document</translation>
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
        <source>вывести документ результатов одного запуска (json или csv)</source>
        <translation>print one run's result document (json or csv)</translation>
    </message>
    <message>
        <source>номер запуска в истории</source>
        <translation>the run's id in the history</translation>
    </message>
    <message>
        <source>записать все записанные запуски в FILE.csv</source>
        <translation>write every recorded run to FILE.csv</translation>
    </message>
    <message>
        <source>файл CSV (с именем .json: JSON)</source>
        <translation>CSV file (a .json name: JSON)</translation>
    </message>
    <message>
        <source>сравнить два запуска, каждый — номер в истории или документ JSON</source>
        <translation>compare two runs, each a history id or a JSON document</translation>
    </message>
    <message>
        <source>номер в истории или документ результатов</source>
        <translation>history id or result document</translation>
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
    <name>tolvarin::cli::WorkloadOptions</name>
    <message>
        <source>Нагрузки (каждая выключена по умолчанию)</source>
        <translation>Workloads (each off by default)</translation>
    </message>
    <message>
        <source>N писателей, каждый копирует свою долю каждой порции в свою папку; порция кончается, когда её закончил самый медленный</source>
        <translation>N writers, each copying its share of every portion into a folder of its own; a portion ends when the slowest has finished it</translation>
    </message>
    <message>
        <source>разложить копии прохода по папкам не более чем из N файлов, созданным до отмеряемого копирования</source>
        <translation>spread the copies of a pass over folders of at most N files each, made before the timed copies</translation>
    </message>
    <message>
        <source>создавать папки --files-per-dir внутри отмеряемого копирования</source>
        <translation>make the folders of --files-per-dir inside the timed copies</translation>
    </message>
    <message>
        <source>none, fsync или fdatasync после каждой копии либо syncfs в конце каждой порции; отмеряется внутри порции</source>
        <translation>none, fsync or fdatasync after each copy, or syncfs at each portion's end; timed inside the portion</translation>
    </message>
    <message>
        <source>отмеряемые фазы каждого прохода из create,stat,read,delete: после копий stat каждого, чтение каждого целиком, удаление каждого</source>
        <translation>timed phases of every pass, from create,stat,read,delete: after the copies, stat each, read each whole, delete each</translation>
    </message>
    <message>
        <source>закончить проход через SECONDS секунд, даже если не все порции сделаны</source>
        <translation>end a pass after SECONDS even if not all portions are done</translation>
    </message>
    <message>
        <source>параметры нагрузок есть только у tolvarin-cli: %1</source>
        <translation>the workload options are tolvarin-cli's alone: %1</translation>
    </message>
</context>
</TS>
