// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/option_registry.h"

#include <QtGlobal>

#include <stdexcept>
#include <string>
#include <utility>

namespace tolvarin::frontend {

// Holds one table of the command line options of several programs and looks rows up in it by key.
// Each hand-written row is a chain of calls on a temporary Row, which turns into an OptionRow as
// the list is built; the rows for the run's settings are generated from settingsTable() instead.
// buildRegistry joins the two kinds in a fixed order, and optionRegistry runs it once and keeps
// the result. The rows only describe options: parsing, checking values and printing help are not
// done here. longName takes the part of `names` after the last comma, dashes included.
std::string_view OptionRow::longName() const {
    const std::string_view all(names);
    const std::size_t comma = all.rfind(',');
    // For "-q,--quiet" the comma is at index 2, so the result is "--quiet"; "--drive" and the
    // positional "SOURCE" have no comma and come back whole. The view points into the text of
    // `names` and must not outlive it.
    return comma == std::string_view::npos ? all : all.substr(comma + 1);
}

namespace {

// A row, written field by field in the table below.
class Row {
public:
    // These three have no setter, so a row cannot be written without them. The key identifies the
    // row and the names are what the user types. They differ because names repeat: "-h,--help"
    // stands in four rows, under the keys help, plot.help, report.help and window.help.
    Row(const char* key, const char* names, Programs programs) {
        row_.key = key;
        row_.names = names;
        row_.programs = programs;
    }
    // The setters from here to helpFlag write the same field, so a row takes one of them; with
    // two, the last would win. A row that calls none, such as "drive", keeps the kind a new
    // OptionRow has.
    Row& flag() {
        row_.kind = ValueKind::Flag;
        return *this;
    }
    // Used for counts such as --threads and --files-per-dir. Only the kind is recorded: Row has no
    // setter for a range, so a limit on N cannot be written in this table.
    Row& integer() {
        row_.kind = ValueKind::Integer;
        return *this;
    }
    // Used for the options given in seconds, --time-limit and --group-timeout, and kept apart from
    // Integer.
    Row& number() {
        row_.kind = ValueKind::Number;
        return *this;
    }
    // One option whose value holds several items: --drive-per-rank takes a folder for each
    // process, separated by commas. Compare many(), which is for repeated arguments.
    Row& list() {
        row_.kind = ValueKind::List;
        return *this;
    }
    // For a positional that may be given several times, as SOURCE is for plot and report. Both of
    // those rows also call required(), because the kind alone does not say that at least one must
    // be present.
    Row& many() {
        row_.kind = ValueKind::Many;
        return *this;
    }
    // Help has a kind of its own, apart from Flag, so that code walking the table can tell the
    // help option from ordinary switches without comparing names.
    Row& helpFlag() {
        row_.kind = ValueKind::Help;
        return *this;
    }
    // Sets only the word that stands for the value, such as FILE or SECONDS. It changes neither
    // the kind nor the completion: --json needs completes(Completion::File) beside
    // typeName("FILE"), and --group-timeout needs number() beside typeName("SECONDS").
    Row& typeName(const char* name) {
        row_.typeName = name;
        return *this;
    }
    // Sets the completion along with the values, so a row with choices needs no completes(). A
    // completes() or words() later in the chain would replace that completion but leave the
    // choices in place.
    Row& choices(std::vector<const char*> texts) {
        row_.choices = std::move(texts);
        row_.completion = Completion::Choices;
        return *this;
    }
    // Offers words for completion without recording them as the row's choices. --phases needs this
    // form: its value can join several of the words with commas, as in create,stat, and such a
    // value equals none of the four words by itself.
    Row& words(std::vector<const char*> texts) {
        row_.completionWords = std::move(texts);
        row_.completion = Completion::WordList;
        return *this;
    }
    // The default is kept as text whatever the kind of the row. --output-format and --sync set
    // one. The --language rows do not: their help text names the default, together with the
    // environment variable TOLVARIN_LANGUAGE.
    Row& byDefault(const char* text) {
        row_.defaultText = text;
        return *this;
    }
    // The context and the text are stored together because Qt finds a translation by both.
    // QT_TRANSLATE_NOOP returns its text unchanged and only marks it for lupdate, which needs a
    // literal context there. Each row therefore names its context twice, as a constant and as a
    // literal, and the two must agree: kPlot goes with "tolvarin::cli::Plot". If they differ, the
    // translation is filed under one context and looked up under another.
    Row& help(const char* context, const char* text) {
        row_.context = context;
        row_.help = text;
        return *this;
    }
    // Stores the heading only, with no context. Where a heading is marked for translation, the
    // mark uses the context of that row's help, so the two can be looked up alike. The first row
    // of a group carries the mark and the others repeat the bare text, which must match it letter
    // for letter to be the same heading.
    Row& group(const char* heading) {
        row_.group = heading;
        return *this;
    }
    // Names the place of the option's value in a result document as a dotted path, such as
    // workload.sync or read_back.verify. The path need not resemble the option: --threads has
    // workload.writers and --precise-clock has clock. Rows such as --beep and --quiet set none.
    Row& document(const char* key) {
        row_.documentKey = key;
        return *this;
    }
    // Says what kind of thing to offer for the value: a folder, a file, a picture, a result
    // document. It writes the same field as choices() and words(), so the call that comes last in
    // the chain decides.
    Row& completes(Completion completion) {
        row_.completion = completion;
        return *this;
    }
    // Moves the row from the main command line to the plot subcommand. It changes neither the key
    // nor the programs, so the table also gives these rows a "plot." key and kCliProgram by hand.
    Row& ofPlot() {
        row_.command = OptionCommand::Plot;
        return *this;
    }
    // The counterpart of ofPlot() for the report subcommand, whose keys begin with "report.". Both
    // write one field, so an option that the two subcommands share, such as --history, needs a row
    // for each.
    Row& ofReport() {
        row_.command = OptionCommand::Report;
        return *this;
    }
    // Set on SOURCE and on --output of both subcommands. No row of the main command line uses it.
    Row& required() {
        row_.required = true;
        return *this;
    }
    // Says how the option relates to profiles. WithDrive marks the folders of one machine:
    // --drive, --program-folder and --drive-per-rank. Never marks options such as --language,
    // --version and the profile options themselves. The other rows leave the field as a new
    // OptionRow has it, so a new option that names a folder of this machine should be marked here.
    Row& profiled(ProfileUse use) {
        row_.profile = use;
        return *this;
    }
    // Implicit on purpose: the braces in buildRegistry make a vector of OptionRow from Row chains,
    // and an explicit conversion would not be considered there. The setters return a reference to
    // a temporary that dies at the end of the full expression, so the conversion hands out a copy
    // of the row and not a reference to it.
    operator OptionRow() const { return row_; }  // NOLINT(google-explicit-constructor)

private:
    // Begins as a default-constructed OptionRow. Each setter touches only its own fields, so
    // whatever a chain does not mention keeps the value it had there.
    OptionRow row_;
};

// The contexts the help texts are translated in, one for each part of the command line.
constexpr char kOptions[] = "tolvarin::cli::Options";
// Each value here must equal the literal context in the QT_TRANSLATE_NOOP calls of the rows that
// use it; renaming one means changing those literals and the translation files as well.
constexpr char kResults[] = "tolvarin::cli::ResultOptions";
constexpr char kWorkloads[] = "tolvarin::cli::WorkloadOptions";
constexpr char kReadBack[] = "tolvarin::cli::VerifyOptions";
// For the rows of the plot subcommand only. The options --plot and --plot-files-per-second belong
// to the main command line and use kOptions.
constexpr char kPlot[] = "tolvarin::cli::Plot";
constexpr char kReport[] = "tolvarin::cli::Report";
// Goes with the rows of kMpiProgram, as kWindow goes with those of kWindowProgram; neither context
// has the "cli" part that the others have.
constexpr char kMpi[] = "tolvarin::mpi::Options";
constexpr char kProfiles[] = "tolvarin::cli::ProfileOptions";
constexpr char kWindow[] = "tolvarin::WindowProgram";

// The run's settings, as the window's controls hold them: one row each, in their order.
std::vector<OptionRow> settingRows() {
    std::vector<OptionRow> rows;
    // The loop variable must stay a reference, since its address is stored in the row below. With
    // a copy, every row would point at a variable that is gone after its turn of the loop.
    for (const SettingRow& setting : settingsTable()) {
        OptionRow row;
        // The document key serves as the row's key too, so optionRow finds a setting by its
        // document key and not by its option name.
        row.key = setting.documentKey;
        row.names = setting.option;
        row.kind = setting.isCheckBox() ? ValueKind::Flag : ValueKind::Text;
        // A check box becomes a flag, which takes no value, so it has no default text; any other
        // setting is a text option with the default from the settings table.
        row.defaultText = setting.isCheckBox() ? nullptr : setting.defaultText;
        row.context = kSettingsTableContext;
        row.help = setting.help;
        row.documentKey = setting.documentKey;
        row.programs = kCommandLines;
        // The pointer leads back to the settings table and is kept in the registry for the rest of
        // the program, so that table must live as long and must not move its rows.
        row.setting = &setting;
        rows.push_back(row);
    }
    return rows;
}

// The list is built in three pieces because the settings, generated from their own table, stand
// between the help row and the hand-written rest. The order of the rows is the order in which
// anyone walking the registry meets them.
std::vector<OptionRow> buildRegistry() {
    std::vector<OptionRow> rows = {
        Row("help", "-h,--help", kCommandLines)
            .helpFlag()
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options", "показать эту справку и выйти")),
    };
    const std::vector<OptionRow> settings = settingRows();
    rows.insert(rows.end(), settings.begin(), settings.end());
    // A new row needs a key that no other row has, since optionRow stops at the first match and a
    // second row with that key could not be reached through it. Names may repeat: --language has
    // four rows, one each for the main command line, plot, report and the window. Rows under one
    // heading stand next to each other, and the rows of plot, report and the window follow those
    // of the main command line.
    const std::vector<OptionRow> more = {
        Row("drive", "--drive", kCommandLines)
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                    "папка, в которой создаются папки результатов (по умолчанию: "
                                    "точка монтирования, на которой лежит текущая папка)"))
            .document("settings.typed.drive")
            .completes(Completion::Folder)
            .profiled(ProfileUse::WithDrive),
        Row("program-folder", "--program-folder", kCommandLines)
            .help(kOptions, QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                              "папка Лог.txt, File.20GB и File.tmp (по умолчанию: "
                                              "TOLVARIN_PROGRAM_FOLDER, иначе папка программы, "
                                              "пока в неё можно писать, иначе "
                                              "$XDG_DATA_HOME/tolvarin и, для File.tmp, "
                                              "$XDG_CACHE_HOME/tolvarin)"))
            .completes(Completion::Folder)
            .profiled(ProfileUse::WithDrive),
        Row("preset", "--preset", kCommandLines)
            .choices({"series", "large-file"})
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                    "запустить цепочку предустановок вместо одного теста"))
            .document("preset"),
        Row("precise-clock", "--precise-clock", kCommandLines)
            .flag()
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                    "отмерять порции монотонными часами высокого разрешения"))
            .document("clock"),
        Row("beep", "--beep", kCommandLines)
            .flag()
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options", "подать звук по окончании")),
        Row("quiet", "-q,--quiet", kCommandLines)
            .flag()
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                    "для сценариев: без строки о папке программы и без строки хода "
                                    "теста")),
        Row("language", "--language", kCommandLines)
            .choices({"ru", "en"})
            .help(kOptions, QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                              "язык справки и строки хода теста: ru (по умолчанию) "
                                              "или en; также TOLVARIN_LANGUAGE"))
            .profiled(ProfileUse::Never),
        Row("version", "-V,--version", kCommandLines)
            .flag()
            .help(kOptions, QT_TRANSLATE_NOOP("tolvarin::cli::Options", "показать версию и выйти"))
            .profiled(ProfileUse::Never),
        Row("plot", "--plot", kCommandLines)
            .typeName("FILE")
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                    "после прогона нарисовать его порции в FILE.svg или FILE.png"))
            .completes(Completion::Picture),
        Row("plot-files-per-second", "--plot-files-per-second", kCommandLines)
            .flag()
            .help(kOptions,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Options",
                                    "--plot рисует файлы в секунду вместо секунд на порцию")),
        Row("output-format", "--output-format", kCommandLines)
            .choices({"text", "json", "jsonl", "csv"})
            .byDefault("text")
            .help(kResults,
                  QT_TRANSLATE_NOOP("tolvarin::cli::ResultOptions",
                                    "стандартный вывод: строки результатов (text), документ "
                                    "результатов (json, csv) или по строке JSON на запуск "
                                    "(jsonl); так же для history, history show и compare")),
        Row("json", "--json", kCommandLines)
            .typeName("FILE")
            .help(kResults,
                  QT_TRANSLATE_NOOP("tolvarin::cli::ResultOptions",
                                    "записать документ результатов в FILE как JSON; FILE - — "
                                    "в стандартный вывод, строки результатов тогда идут в "
                                    "стандартный поток ошибок"))
            .completes(Completion::File),
        Row("csv", "--csv", kCommandLines)
            .typeName("FILE")
            .help(kResults,
                  QT_TRANSLATE_NOOP("tolvarin::cli::ResultOptions",
                                    "записать документ результатов в FILE как CSV; FILE - — "
                                    "в стандартный вывод, строки результатов тогда идут в "
                                    "стандартный поток ошибок"))
            .completes(Completion::File),
        Row("metrics", "--metrics", kCommandLines)
            .typeName("FILE")
            .help(kResults,
                  QT_TRANSLATE_NOOP("tolvarin::cli::ResultOptions",
                                    "записать главные цифры прогона (файлов/с: медиана, минимум, "
                                    "максимум; задержки; испорченные копии) в FILE в текстовом "
                                    "формате OpenMetrics, как его читает textfile collector "
                                    "node exporter; FILE - — в стандартный вывод, строки "
                                    "результатов тогда идут в стандартный поток ошибок"))
            .completes(Completion::File),
        Row("latency", "--latency", kCliProgram)
            .flag()
            .help(kResults,
                  QT_TRANSLATE_NOOP(
                      "tolvarin::cli::ResultOptions",
                      "засекать каждое копирование (с нагрузкой — копирования фазы create у "
                      "каждого писателя, fsync и fdatasync входят в их время): процентили и "
                      "гистограмма в документе"))
            .document("latency"),
        Row("history", "--history", kCommandLines)
            .typeName("FILE")
            .help(kResults, QT_TRANSLATE_NOOP("tolvarin::cli::ResultOptions",
                                              "история запусков (по умолчанию: $TOLVARIN_HISTORY, "
                                              "иначе $XDG_DATA_HOME/tolvarin/history.sqlite)"))
            .completes(Completion::File),
        Row("no-history", "--no-history", kCommandLines)
            .flag()
            .help(kResults, QT_TRANSLATE_NOOP("tolvarin::cli::ResultOptions",
                                              "не записывать запуск в историю")),
        Row("threads", "--threads", kCommandLines)
            .integer()
            .help(kWorkloads, QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                                "N писателей, каждый копирует свою долю каждой "
                                                "порции в свою папку; порция кончается, когда её "
                                                "закончит самый медленный"))
            .group(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                     "Нагрузки (по умолчанию все выключены)"))
            .document("workload.writers"),
        Row("files-per-dir", "--files-per-dir", kCommandLines)
            .integer()
            .help(kWorkloads,
                  QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                    "разложить копии прохода по папкам не более чем по N файлов, "
                                    "созданным до засекаемых копий"))
            .group("Нагрузки (по умолчанию все выключены)")
            .document("workload.files_per_dir"),
        Row("time-mkdir", "--time-mkdir", kCommandLines)
            .flag()
            .help(kWorkloads,
                  QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                    "создавать папки --files-per-dir внутри засекаемых копий"))
            .group("Нагрузки (по умолчанию все выключены)")
            .document("workload.time_mkdir"),
        Row("sync", "--sync", kCommandLines)
            .choices({"none", "fsync", "fdatasync", "syncfs"})
            .byDefault("none")
            .help(kWorkloads,
                  QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                    "none, fsync или fdatasync после каждой копии или syncfs в "
                                    "конце каждой порции; засекается внутри порции"))
            .group("Нагрузки (по умолчанию все выключены)")
            .document("workload.sync"),
        Row("phases", "--phases", kCommandLines)
            .words({"create", "stat", "read", "delete"})
            .help(kWorkloads, QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                                "засекаемые фазы каждого прохода из "
                                                "create,stat,read,delete: после копий — stat "
                                                "каждой, чтение каждой целиком, удаление каждой"))
            .group("Нагрузки (по умолчанию все выключены)")
            .document("workload.phases"),
        Row("time-limit", "--time-limit", kCommandLines)
            .number()
            .help(kWorkloads,
                  QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                    "закончить проход через SECONDS секунд, даже если не все "
                                    "порции сделаны"))
            .group("Нагрузки (по умолчанию все выключены)")
            .document("workload.time_limit_seconds"),
        Row("verify", "--verify", kCommandLines)
            .flag()
            .help(kReadBack,
                  QT_TRANSLATE_NOOP("tolvarin::cli::VerifyOptions",
                                    "после копий каждого прохода прочитать каждую копию и "
                                    "сравнить с источником (вне порций); код выхода 6 при "
                                    "испорченной копии"))
            .group(QT_TRANSLATE_NOOP("tolvarin::cli::VerifyOptions", "Проверка носителя"))
            .document("read_back.verify"),
        Row("drop-caches", "--drop-caches", kCommandLines)
            .flag()
            .help(kReadBack,
                  QT_TRANSLATE_NOOP("tolvarin::cli::VerifyOptions",
                                    "перед фазами stat и read и перед проверкой вытеснить "
                                    "копии из кэша страниц, чтобы читать с носителя"))
            .group("Проверка носителя")
            .document("read_back.drop_caches"),
        Row("drive-per-rank", "--drive-per-rank", kMpiProgram)
            .list()
            .help(kMpi, QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "по папке на каждый процесс задания, через запятую: "
                                          "процесс k копирует в k-ю вместо --drive"))
            .completes(Completion::Folder)
            .profiled(ProfileUse::WithDrive),
        Row("shared-folder", "--shared-folder", kMpiProgram)
            .flag()
            .help(kMpi, QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "все процессы копируют в одну общую папку прохода, "
                                          "имена копий начинаются с ранга (rank3.)"))
            .document("group.shared_folder"),
        Row("stonewall-wear-out", "--stonewall-wear-out", kMpiProgram)
            .flag()
            .help(kMpi, QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "по --time-limit процессы, сделавшие меньше файлов, "
                                          "доделывают до числа самого быстрого"))
            .document("group.stonewall_wear_out"),
        Row("group-timeout", "--group-timeout", kMpiProgram)
            .number()
            .typeName("SECONDS")
            .help(kMpi, QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "сколько секунд процесс ждёт остальных на каждой "
                                          "встрече группы; без него — 10 самых долгих отрезков "
                                          "между встречами плюс 60; кто не пришёл, тот назван, "
                                          "и задание кончается с кодом 10")),
        Row("profile", "--profile", kCommandLines)
            .typeName("FILE")
            .help(kProfiles, QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                               "взять параметры из профиля FILE (INI, ключ — "
                                               "длинное имя параметра без --); параметры "
                                               "командной строки важнее"))
            .group(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions", "Профили"))
            .completes(Completion::File)
            .profiled(ProfileUse::Never),
        Row("save-profile", "--save-profile", kCommandLines)
            .typeName("FILE")
            .help(kProfiles, QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                               "записать данные параметры (и профиля --profile) "
                                               "в профиль FILE и выйти, ничего не запуская"))
            .group("Профили")
            .completes(Completion::File)
            .profiled(ProfileUse::Never),
        Row("with-drive", "--with-drive", kCommandLines)
            .flag()
            .help(kProfiles, QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                               "профиль запишет и папки этой машины: диск, папку "
                                               "программы, папки процессов"))
            .group("Профили")
            .profiled(ProfileUse::Never),

        // tolvarin-cli plot SOURCE... -o FILE
        Row("plot.help", "-h,--help", kCliProgram)
            .helpFlag()
            .ofPlot()
            .help(kPlot, QT_TRANSLATE_NOOP("tolvarin::cli::Plot", "показать эту справку и выйти")),
        Row("plot.source", "SOURCE", kCliProgram)
            .many()
            .ofPlot()
            .required()
            .help(kPlot, QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                           "номер в истории или документ результатов"))
            .completes(Completion::Document),
        Row("plot.output", "-o,--output", kCliProgram)
            .ofPlot()
            .required()
            .help(kPlot, QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                           "рисунок, который записать: FILE.svg или FILE.png"))
            .completes(Completion::Picture),
        Row("plot.files-per-second", "--files-per-second", kCliProgram)
            .flag()
            .ofPlot()
            .help(kPlot, QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                           "рисовать файлы в секунду вместо секунд на порцию")),
        Row("plot.history", "--history", kCliProgram)
            .typeName("FILE")
            .ofPlot()
            .help(kPlot, QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                           "история запусков (по умолчанию: $TOLVARIN_HISTORY, "
                                           "иначе $XDG_DATA_HOME/tolvarin/history.sqlite)"))
            .completes(Completion::File),
        Row("plot.language", "--language", kCliProgram)
            .choices({"ru", "en"})
            .ofPlot()
            .help(kPlot, QT_TRANSLATE_NOOP("tolvarin::cli::Plot",
                                           "язык справки и графика: ru (по умолчанию) или en; "
                                           "также TOLVARIN_LANGUAGE")),

        // tolvarin-cli report SOURCE... -o FILE.html
        Row("report.help", "-h,--help", kCliProgram)
            .helpFlag()
            .ofReport()
            .help(kReport,
                  QT_TRANSLATE_NOOP("tolvarin::cli::Report", "показать эту справку и выйти")),
        Row("report.source", "SOURCE", kCliProgram)
            .many()
            .ofReport()
            .required()
            .help(kReport, QT_TRANSLATE_NOOP("tolvarin::cli::Report",
                                             "номер в истории или документ результатов"))
            .completes(Completion::Document),
        Row("report.output", "-o,--output", kCliProgram)
            .ofReport()
            .required()
            .typeName("FILE")
            .help(kReport, QT_TRANSLATE_NOOP("tolvarin::cli::Report",
                                             "страница отчёта, которую записать (FILE.html)"))
            .completes(Completion::File),
        Row("report.history", "--history", kCliProgram)
            .typeName("FILE")
            .ofReport()
            .help(kReport, QT_TRANSLATE_NOOP("tolvarin::cli::Report",
                                             "история запусков (по умолчанию: $TOLVARIN_HISTORY, "
                                             "иначе $XDG_DATA_HOME/tolvarin/history.sqlite)"))
            .completes(Completion::File),
        Row("report.language", "--language", kCliProgram)
            .choices({"ru", "en"})
            .ofReport()
            .help(kReport, QT_TRANSLATE_NOOP("tolvarin::cli::Report",
                                             "язык справки и отчёта: ru (по умолчанию) или en; "
                                             "также TOLVARIN_LANGUAGE")),

        // The window program's own: the rest of its command line is Qt's.
        Row("window.help", "-h,--help", kWindowProgram)
            .helpFlag()
            .help(kWindow,
                  QT_TRANSLATE_NOOP("tolvarin::WindowProgram", "показать эту справку и выйти")),
        Row("window.program-folder", "--program-folder", kWindowProgram)
            .help(kWindow, QT_TRANSLATE_NOOP("tolvarin::WindowProgram",
                                             "папка Лог.txt, File.20GB и File.tmp (по умолчанию: "
                                             "TOLVARIN_PROGRAM_FOLDER, иначе папка программы, "
                                             "пока в неё можно писать, иначе "
                                             "$XDG_DATA_HOME/tolvarin и, для File.tmp, "
                                             "$XDG_CACHE_HOME/tolvarin)"))
            .completes(Completion::Folder),
        Row("window.drive", "--drive", kWindowProgram)
            .help(kWindow, QT_TRANSLATE_NOOP("tolvarin::WindowProgram",
                                             "папка для измерения: добавляется в список дисков и "
                                             "выбрана при запуске (по умолчанию: диск текущей "
                                             "папки)"))
            .completes(Completion::Folder),
        Row("window.language", "--language", kWindowProgram)
            .choices({"ru", "en"})
            .help(kWindow, QT_TRANSLATE_NOOP(
                               "tolvarin::WindowProgram",
                               "язык окна: ru (по умолчанию) или en; также TOLVARIN_LANGUAGE")),
        Row("window.version", "-V,--version", kWindowProgram)
            .flag()
            .help(kWindow, QT_TRANSLATE_NOOP("tolvarin::WindowProgram", "показать версию и выйти")),
    };
    // Appending keeps the order: help first, then the settings, then "drive" and the rows after
    // it.
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

}  // namespace

// The table is built on the first call, and the language guarantees that this happens once even if
// several threads arrive together. Nothing changes the vector afterwards, so references and
// pointers to its rows stay good until the program ends. Building it on demand also means that
// settingsTable() is not called during static initialization unless someone asks for the registry
// that early.
const std::vector<OptionRow>& optionRegistry() {
    static const std::vector<OptionRow> rows = buildRegistry();
    return rows;
}

// Takes the row's key, not what the user types: "drive" is found and "--drive" is not, and the
// plot subcommand's help is "plot.help". The search goes row by row and compares whole texts. The
// reference returned points into the registry and needs no copy.
const OptionRow& optionRow(std::string_view key) {
    for (const OptionRow& row : optionRegistry()) {
        if (key == row.key) return row;
    }
    // An unknown key is an exception and not an empty result, so callers have nothing to test; the
    // message carries the key, which shows at once which name does not match the table.
    throw std::out_of_range("no option row " + std::string(key));
}

}  // namespace tolvarin::frontend
