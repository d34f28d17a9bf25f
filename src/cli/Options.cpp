/*
 * Turns the argument list into either the settings of a run or a text to print. ParseOptions
 * declares the options to CLI11, which parses them and checks each value by itself; it then fills
 * in what depends on an option having been given at all, and last asks CombinationError whether
 * the options agree. That passes the counts of keys on to KeyCountError, unless a list file is
 * named. Errors go through UsageError and carry status 2, while help and version fill the output
 * alone.
 */
#include "Options.h"

#include "UsableCpus.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

constexpr unsigned MaxThreads = 1024;

constexpr char ReportHelp[] = "Write the result list as Key Compare's \"Save Result Key\" does (two keys only; - for standard output).";
constexpr char BarHelp[] = "Show the pairs done and the time left on standard error (default: where standard error "
                           "is a terminal, once a batch has run for a second).";

// Every pair of options that cannot be honoured together, and the counts of
// keys an option needs: the one home of these rules, each naming the
// options it is about.
std::string CombinationError(const Options& options)
{
    // A list counts as soon as its option is given, whatever it holds, since no list is read here.
    const bool lists = options.keysFrom || options.againstFrom;
    const auto names = [](const std::vector<std::string>& keys, const std::string& name) {
        return std::find(keys.begin(), keys.end(), name) != keys.end();
    };
    // The first rule broken is the one reported, so the order matters: --report --all with three
    // keys is told about --all, not about the number of keys.
    if (options.report && options.all)
        return "--report and --all do not go together: --report writes the result list of one pair.";
    if (options.report && options.report->empty())
        return "--report needs a file name (- for standard output).";
    if (options.report && (lists || options.twoSets))
        return "--report and --files-from, --against or --against-from do not go together: --report writes the "
               "result list of two key files named on the command line.";
    if (options.report && options.shard)
        return "--report and --shard do not go together: --report writes the result list of one pair.";
    // 0 stands for an option not given; the parser refuses a 0 typed for --best or --best-per-key,
    // so the two meanings cannot mix.
    if (options.best > 0 && options.bestPerKey > 0)
        return "--best and --best-per-key do not go together: give the best of the batch or of each first key.";
    if (options.report && (options.minCount > 0 || options.best > 0 || options.bestPerKey > 0))
        return "--report and --min-count, --best or --best-per-key do not go together: --report writes the result "
               "list of one pair.";
    // Lists and second sets were turned away above, so options.keys holds every key of the run by
    // now.
    if (options.report && options.keys.size() != 2)
        return "--report needs exactly two key files.";
    if (options.format == Options::Tsv && options.show)
        return "--show and --format tsv do not go together: a TSV field holds no grid.";
    if (options.format == Options::Tsv && options.improvements)
        return "--improvements and --format tsv do not go together: a TSV field holds no lines.";
    if (options.size != 256 && (options.report || options.exhaustive))
        return "--report and --exhaustive go with keys of 256 entries only.";
    if (options.all && options.twoSets)
        return "--all and --against or --against-from do not go together: --all compares the keys of one set.";
    if (options.nullSeparated && !lists)
        return "--null goes with --files-from or --against-from, whose names it ends.";
    // Standard input can be read through only once, so one list at most may come from it, and by
    // the next rule no key beside that list.
    if (options.keysFrom == "-" && options.againstFrom == "-")
        return "--files-from - and --against-from - do not go together: standard input holds one list.";
    if ((options.keysFrom == "-" || options.againstFrom == "-") && (names(options.keys, "-") || names(options.against, "-")))
        return "a list from standard input and a key - do not go together: standard input is one or the other.";
    // With a list the number of keys is not known until its names are read, so the counts are
    // judged here only when every key is on the command line.
    if (!lists)
        return KeyCountError(options, options.keys.size(), options.against.size());
    return {};
}

// What an argument CLI11 could not place is: an option this program does
// not have, or a file named as one.
std::string UnexpectedError(const std::vector<std::string>& remaining, const std::string& fallback)
{
    // Only the first argument that looks like an option is reported. A lone - is passed over,
    // since it means standard input, and when nothing matches CLI11's own message is used.
    for (const std::string& argument : remaining) {
        if (argument == "--progress")
            return "--progress is now --improvements (the window's p1=... lines); the bar is --progress-bar.";
        if (argument.size() > 1 && argument.front() == '-')
            return "unknown option '" + argument + "': a file whose name begins with - goes after --, or as ./"
                + argument + ".";
    }
    return fallback;
}

} // namespace

// Callers pass the bare sentence; the program's name, the hint and the final newline are added
// here, so a message must not bring its own.
std::string UsageError(const std::string& message)
{
    return "keycmp: " + message + "\nTry 'keycmp --help' for more information.\n";
}

// Works on counts rather than on the options' own lists, so it holds for names from any source,
// and returns an empty string when they suffice. Two sets need one key each, a single set two keys
// to make a pair: "keycmp --against a b" counts 0 and 2 and is refused.
std::string KeyCountError(const Options& options, std::size_t first, std::size_t second)
{
    if (options.twoSets && (first < 1 || second < 1))
        return "--against needs a key file or more in each set: the first set before it, or from --files-from.";
    if (!options.twoSets && first < 2)
        return "two key files or more are needed.";
    return {};
}

ParsedOptions ParseOptions(const std::vector<std::string>& arguments)
{
    CLI::App app(
        "Compares key files, read as Key Compare loads them: for each pair, the affine re-indexing\n"
        "(start + i * step) mod 256 of the second key that agrees with the first in the most positions, as\n"
        "Key Compare's compare finds it, with that count, its row and its map. A line \"?\" is an entry\n"
        "not known; with --size N a key has N entries, and may be one line of N letters.\n"
        "\n"
        "  keycmp KEY1 KEY2 [KEY2...]   KEY1 against each KEY2 in turn\n"
        "  keycmp --all KEY...          every pair of the keys, each once, in the order given\n"
        "  keycmp KEY... --against KEY...\n"
        "                               each key of the first set against each of the second\n",
        "keycmp");
    app.footer("A KEY of - is standard input; -- ends the options, so that a KEY may begin with -. Exit status: 0\n"
               "when every pair was compared, 1 when a file could not be read or is not a key (the others are\n"
               "still compared) or the results could not be written, 2 for a wrong command line.");
    // An option given twice takes its last value, as a later option
    // overrides an alias's.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "Show this help and exit.");
    bool version = false;
    app.add_flag("-v,--version", version, "Show the version and exit.");

    Options options;
    // Set before --threads is declared, because the help text quotes the number, and because CLI11
    // leaves a variable alone when its option is absent, which makes this the default.
    options.threads = UsableCpuCount();
    app.add_flag("--all", options.all, "Compare every pair of the keys given.");
    // The transformer replaces the word with its enum value before it is stored. The empty
    // description keeps the check's own wording out of the help, where it would follow the type
    // name; the checks further down do the same.
    const std::map<std::string, Options::Format> formats{
        {"text", Options::Text}, {"tsv", Options::Tsv}, {"json", Options::Json}};
    app.add_option("--format", options.format, "Output format: text (the default), tsv or json (JSON Lines).")
        ->type_name("text|tsv|json")
        ->transform(CLI::CheckedTransformer(formats).description(""));
    app.add_flag("--ties", options.ties, "Also list every row that reaches the count, in row order.");
    app.add_flag("--show", options.show,
                 "Draw where the keys agree: a 16 x 16 grid of key 1's positions, # where they agree.");
    app.add_flag("--improvements", options.improvements,
                 "Also give the window's progress lines, p1=... p2=... c=...: each pair that beat every pair "
                 "before it.");
    // CLI11 keeps a reference and writes to it during the parse, so this string, like the other
    // locals bound below, has to live until app.parse returns.
    std::string report;
    CLI::Option* const reportOption = app.add_option("--report", report, ReportHelp)->type_name("FILE");
    app.add_flag("--exhaustive", options.exhaustive,
                 "Run Key Compare's whole search, every row of both tables, instead of row 0 alone.");
    app.add_option("--threads", options.threads,
                   "Compare on N threads (default: every CPU this process may use, " + std::to_string(options.threads)
                       + " here).")
        ->type_name("N")
        ->check(CLI::Range(1u, MaxThreads).description(""));
    app.add_option("--size", options.size,
                   "Keys of N entries, 2 to 256 (default 256), and the maps (start + i * step) mod N.")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{2}, std::size_t{256}).description(""));
    app.add_flag("--inverse", options.inverse,
                 "Compare KEY1 with the inverse of each other key, which must be a permutation.");
    // Each as it comes, so that the last of the two given wins.
    app.add_flag_function(
           "--progress-bar", [&options](std::int64_t) { options.progressBar = true; }, BarHelp)
        ->trigger_on_parse();
    // Without trigger_on_parse the callbacks would run after the parse in the order the options
    // were declared, and this one would win even in "--no-progress-bar --progress-bar".
    app.add_flag_function(
           "--no-progress-bar", [&options](std::int64_t) { options.progressBar = false; }, "Leave the bar out.")
        ->trigger_on_parse();
    std::string keysFrom;
    CLI::Option* const keysFromOption = app.add_option("--files-from", keysFrom, "Also compare the keys named in LIST, one a line (- for standard input).")
                                            ->type_name("LIST");
    // A vector option takes the plain names that follow it: in "a b --against c d" the second set
    // is c and d, and a and b stay with the positional KEY.
    CLI::Option* const againstOption = app.add_option("--against", options.against,
                                                      "Compare each key with each KEY named after this option, up to the next one.")
                                           ->type_name("KEY");
    std::string againstFrom;
    CLI::Option* const againstFromOption = app.add_option("--against-from", againstFrom, "Compare each key with each key named in LIST, one a line.")
                                               ->type_name("LIST");
    app.add_flag("-0,--null", options.nullSeparated, "Names in a LIST end at a NUL byte, as find -print0 writes them.");
    // The count is a number of agreeing positions, so it cannot pass the 256 entries of the
    // longest key.
    app.add_option("--min-count", options.minCount, "Write only the pairs whose count reaches N.")
        ->type_name("N")
        ->check(CLI::Range(0, 256).description(""));
    // Refusing 0 here is what lets CombinationError read 0 as not given.
    app.add_option("--best", options.best, "Write only the N pairs of highest count, best first, once all are compared.")
        ->type_name("N")
        ->check(CLI::PositiveNumber.description(""));
    app.add_option("--best-per-key", options.bestPerKey,
                   "Write only the N pairs of highest count of each first key, best first.")
        ->type_name("N")
        ->check(CLI::PositiveNumber.description(""));
    // The validator sees only the text, and an empty string from it means accepted: 2/4 passes,
    // while 0/4, 5/4 and +1/4 are refused. The same text is parsed again after the parse, where it
    // is then known to give a shard.
    std::string shard;
    CLI::Option* const shardOption = app.add_option("--shard", shard,
                                                    "Compare only the K-th of N slices of the pairs; slices 1 to N joined in order are one run's "
                                                    "output.")
                                         ->type_name("K/N")
                                         ->check(CLI::Validator(
                                             [](const std::string& text) {
                                                 return ParseShard(text) ? std::string() : "--shard takes K/N, two numbers with 1 <= K <= N";
                                             },
                                             ""));
    bool noHeader = false;
    app.add_flag("--no-header", noHeader, "Leave out the TSV header line.");
    // Not marked as required, since the keys may come from a list and --version needs none; too
    // few keys are left to KeyCountError.
    app.add_option("KEY", options.keys, "Key files.")->type_name("");

    ParsedOptions parsed;
    // These pointers borrow from the strings in arguments, which must stay unchanged until the
    // parse is done. The first is the program's name, which CLI11 does not read as an option.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // CallForHelp and ExtrasError both derive from ParseError, so their handlers have to come
    // before the general one, or help would be reported as an error.
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        parsed.output = app.help();
        return parsed;
    } catch (const CLI::ExtrasError& error) {
        parsed.error = UsageError(UnexpectedError(app.remaining(), error.what()));
        parsed.status = 2;
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.error = UsageError(error.what());
        parsed.status = 2;
        return parsed;
    }
    // The option's count, not its text, tells whether it was given, so an empty file name still
    // reaches CombinationError and gets its own message.
    if (reportOption->count() != 0)
        options.report = report;
    if (keysFromOption->count() != 0)
        options.keysFrom = keysFrom;
    if (againstFromOption->count() != 0)
        options.againstFrom = againstFrom;
    // Reads againstFrom, so it must follow the lines that set it, and come before
    // CombinationError, which relies on twoSets.
    options.twoSets = againstOption->count() != 0 || options.againstFrom;
    if (shardOption->count() != 0)
        options.shard = ParseShard(shard);
    options.header = !noHeader;
    // Answered before the combinations are checked, since "keycmp --version" names no keys and
    // would fail for having fewer than two. An unknown option beside it has already been reported
    // by then.
    if (version) {
        parsed.output = "keycmp " KEYCOMPARE_VERSION "\n";
        return parsed;
    }
    if (const std::string error = CombinationError(options); !error.empty()) {
        parsed.error = UsageError(error);
        parsed.status = 2;
        return parsed;
    }
    // Reached only when every check has passed; each earlier return left a text in output or error
    // instead of options.
    parsed.options = std::move(options);
    return parsed;
}
