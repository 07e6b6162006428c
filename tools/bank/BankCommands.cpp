/*
 * Carries out the bank tool's subcommands: build and synth write a Jet bank, dump prints a table
 * as CSV, check opens a bank as the program does and reports how its values are stored, and find
 * looks a fragment up as the window does. Each command parses its arguments with CommandLine and
 * lets helpOrUsage answer a help request or a usage error. It then does its work inside guarded,
 * which turns input and memory errors into a message and the BadInput code. Both writing commands
 * stream rows through writeBank, which replaces the output only once the bank is complete.
 */
#include "BankCommands.h"

#include "BankCsvReader.h"
#include "CommandLine.h"
#include "CsvWriter.h"
#include "SyntheticBank.h"
#include "jet/BankFileStats.h"
#include "jet/BankInputError.h"
#include "jet/JetBankWriter.h"

#include "base/AppError.h"
#include "base/PlainFile.h"
#include "data/AnswerLines.h"
#include "data/BankConnection.h"
#include "data/BankQuery.h"
#include "data/TDataModule1.h"
#include "jet/JetDatabase.h"
#include "jet/JetText.h"
#include "platform/MappedFilePages.h"
#include "platform/ReadingChoice.h"
#include "platform/TesseractRecognizer.h"
#include "search/LineEndCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

#include <functional>

namespace {

using namespace BankCommands;

// The help texts: helpOrUsage prints one on stdout when help is asked for, and usage prints it on
// stderr after the problem.
const char kBuildHelp[] =
    "Usage: qinglan-bank build SOURCE.csv -o FILE\n"
    "Writes a Jet 4 question bank (table 问题) from CSV as mdb-export prints it:\n"
    "UTF-8, a header row naming the columns 科目, 题目内容, 选项, 标准答案, 编号 (any order),\n"
    "comma separators, values in double quotes with \"\" for a quote, an empty unquoted field\n"
    "for NULL and \"\" for an empty text. Rows keep the order of the source; an empty 编号\n"
    "gets the next number after the highest given.\n";
const char kDumpHelp[] =
    "Usage: qinglan-bank dump FILE [TABLE] [--as-mdb-export]\n"
    "Prints the rows of TABLE (default 问题) of a Jet 4 database as CSV in the dialect of\n"
    "mdb-export, read through the program's own reading code: every column type as mdb-export\n"
    "prints it (OLE values byte for byte, binary ones up to their first zero byte), and a\n"
    "zero-length value like NULL, as nothing. Texts and memos come out whole.\n"
    "--as-mdb-export prints texts with mdb-export's limits too (mdbtools 1.0.0 reads them as\n"
    "UCS-2): each half of a character outside the BMP as ?, a value up to its first U+0000\n"
    "and at most 199,999 bytes long, so that the output is mdb-export's byte for byte.\n"
    "Without TABLE and without a table 问题 it lists the user tables.\n";
const char kCheckHelp[] =
    "Usage: qinglan-bank check FILE\n"
    "Opens FILE as the program does, checks the table 问题 and its five columns, and prints\n"
    "the row count and how the values are stored (NULL, inline, long-value rows, compressed).\n";
const char kSynthHelp[] =
    "Usage: qinglan-bank synth N -o FILE [--seed S] [--long-every K]\n"
    "Writes a made-up bank of N rows with the lengths and layouts of a real one. --seed picks\n"
    "another bank (default 1); --long-every K gives every K-th row options several pages long.\n";
const char kFindHelp[] =
    "Usage: qinglan-bank find FILE FRAGMENT [--json]\n"
    "       qinglan-bank find [--json] -- FILE FRAGMENT\n"
    "       qinglan-bank find FILE --image PICTURE [--json]\n"
    "       qinglan-bank find FILE [FRAGMENT] --html PAGE [--json]\n"
    "Looks FRAGMENT up in the bank FILE the way the program does and prints what its answer box\n"
    "would show (coloured on a terminal). --json prints the matching row, or null, with\n"
    "\"match\" (exact, loose or similar: the pass that found it), \"block\" (whether the\n"
    "question was taken out of a copied block) and \"matches\" (how many questions hold the\n"
    "text, \"1000+\" past a thousand).\n"
    "--image reads the text of PICTURE (PNG, JPEG, BMP) as the window's 截图识题 button does\n"
    "(again, prepared other ways, when the first reading finds nothing) and looks that up; the\n"
    "text read goes to stderr, and with --json the output is an object with\n"
    "\"read\" (the text) and \"row\" (the matching row, or null).\n"
    "--html takes PAGE as the HTML a browser copied beside FRAGMENT (its text/html, as\n"
    "`xclip -selection clipboard -o -t text/html` saves it) and looks it up as the window\n"
    "looks up such a paste: FRAGMENT first, then, when it finds nothing and the page hid\n"
    "characters in the copy, the text the page shows. Without FRAGMENT, the text PAGE shows\n"
    "is looked up. \"page\" in the JSON row says whether it was found through that text.\n"
    "A FRAGMENT that begins with \"-\" is taken as text unless it is one of the options above;\n"
    "after \"--\" every argument is.\n";

// Both the problem and the help go to stderr, so a script reading stdout sees nothing, and the
// caller returns the Usage exit code.
int usage(const char *help, const QString &problem)
{
    Console::error(problem);
    std::fputs(help, stderr);
    return Usage;
}

// Returns -1 when the command should go on, and otherwise the exit code to return, which is why
// callers test code >= 0. Help is checked first, so a help request is answered even when the rest
// of the line is wrong.
int helpOrUsage(const CommandLine &line, const char *help, qsizetype minArgs, qsizetype maxArgs)
{
    if (line.help()) {
        Console::out(help);
        return Ok;
    }
    if (!line.error.isEmpty())
        return usage(help, line.error);
    // The bounds are counts of positional arguments. For find with --html they are 1 and 2, so the
    // fragment may be left out.
    if (line.positional.size() < minArgs || line.positional.size() > maxArgs)
        return usage(help, QStringLiteral("wrong number of arguments"));
    return -1;
}

// A saved HTML flavour: UTF-8, or UTF-16 with a byte-order mark; what comes before the first
// tag (the header of the Windows clipboard's HTML format) is no part of the page.
QString pageHtml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BankInputError(
            QStringLiteral("%1: cannot read the page: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QString html;
    // Either byte-order mark selects UTF-16, and the general Utf16 decoder takes the byte order
    // from that mark. Any other input, a mark-less UTF-16 file included, is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        html = QStringDecoder(QStringConverter::Utf16)(bytes);
    else
        html = QString::fromUtf8(bytes);
    // For example, a clipboard save of "Version:0.9 StartHTML:... <html>..." keeps the text from
    // "<html>". A text with no '<' is kept whole.
    const qsizetype firstTag = html.indexOf(u'<');
    return firstTag < 0 ? html : html.mid(firstTag);
}

// Runs `action`, turning the errors of bad input into a message and exit code 1.
int guarded(const std::function<int()> &action)
{
    // Only these three kinds of failure become a message; any other exception passes on to the
    // caller.
    try {
        return action();
    } catch (const BankInputError &e) {
        Console::error(e.message());
    } catch (const AppError &e) {
        Console::error(e.message());
    } catch (const std::bad_alloc &) {
        Console::error(QStringLiteral("not enough memory for this input"));
    }
    // Reached only after one of the handlers above has printed its message.
    return BadInput;
}

// The bank goes to a temporary file that replaces FILE only when complete, so a failure
// leaves no half-written bank behind.
// Only a new name or an ordinary file is replaced: a link would carry the bank to wherever it
// points and a device node would be replaced by a file. `source`, when given, is the input the
// rows come from, which the output must not destroy under any of its names.
void writeBank(const QString &path, const std::function<void(JetBankWriter &)> &rows,
               const QString &source = QString())
{
    // The kind is looked up before anything is opened, so a link or a device at the path is
    // refused without being touched.
    const PlainFile::Kind kind = PlainFile::kindOf(path);
    if (kind == PlainFile::Kind::Link)
        throw BankInputError(
            QStringLiteral("%1: is a symbolic link; write the bank to a plain file").arg(path));
    if (kind == PlainFile::Kind::Other)
        throw BankInputError(
            QStringLiteral("%1: is not a plain file (a folder or a device); not replaced")
                .arg(path));
    // Only an existing regular file can be the source: a new name cannot be, and links and other
    // kinds were refused above.
    if (!source.isEmpty() && kind == PlainFile::Kind::Regular && PlainFile::sameFile(path, source))
        throw BankInputError(
            QStringLiteral("%1: is the source file itself; choose another output").arg(path));
    // QSaveFile writes to a temporary file and renames it over the path on commit. If rows or
    // finish throws, commit never runs and the destructor drops the temporary, so the old file
    // stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw BankInputError(QStringLiteral("%1: cannot write: %2").arg(path, file.errorString()));
    JetBankWriter writer(&file);
    rows(writer);
    // finish has to run before commit so that the writer's last data is in the file that gets
    // renamed into place.
    writer.finish();
    if (!file.commit())
        throw BankInputError(QStringLiteral("%1: cannot write: %2").arg(path, file.errorString()));
}

// The numbers are Jet column type codes; dump passes the result to CsvWriter as whether a value is
// printed in quotes.
bool isQuotedType(int type)
{
    // As mdb-export: text, memo, date, binary, OLE and replication ids are quoted.
    return type == 10 || type == 12 || type == 8 || type == 9 || type == 11 || type == 15;
}

// Binary and OLE values are printed as raw bytes, not as text.
bool isBinaryType(int type)
{
    return type == 9 || type == 11; // binary, OLE
}

// OLE gets a case of its own in dump, because a present OLE value is printed even when it has no
// bytes.
constexpr int kOleType = 11;
// mdb-export reads each value into a buffer of 200,000 bytes, its final zero included.
constexpr qsizetype kMdbExportValueBytes = 200000 - 1;

// Text columns store their size in bytes, two per UTF-16 unit, so a size of 510 shows as
// Text(255). check uses this name only to say what a wrong column is.
QString typeName(const JetColumn &c)
{
    switch (c.type) {
    case 10:
        return QStringLiteral("Text(%1)").arg(c.size / 2);
    case 12:
        return QStringLiteral("Memo");
    case 4:
        return QStringLiteral("Long");
    default:
        return QStringLiteral("type %1").arg(c.type);
    }
}

} // namespace

int BankCommands::build(const QStringList &args)
{
    // "-o" takes a value; there are no bare flags. Exactly one positional argument, the CSV
    // source, is accepted.
    const CommandLine line = CommandLine::parse(args, {QStringLiteral("-o")}, {});
    if (const int code = helpOrUsage(line, kBuildHelp, 1, 1); code >= 0)
        return code;
    if (!line.values.contains(QStringLiteral("-o")))
        return usage(kBuildHelp, QStringLiteral("the output file (-o FILE) is missing"));
    return guarded([&] {
        const QString source = line.positional[0];
        // Rows go to the writer as they are read: the source is never held whole.
        writeBank(
            line.values.value(QStringLiteral("-o")),
            [&](JetBankWriter &writer) {
                // readFile hands over one record at a time and the writer takes it at once, so
                // memory does not grow with the size of the source.
                BankCsvReader::readFile(source, [&](const BankRecord &r) {
                    try {
                        writer.add(r);
                    } catch (const BankInputError &e) {
                        // The writer's message does not name a file; the source path is put in
                        // front so the user knows which input the bad row is in.
                        throw BankInputError(source + QStringLiteral(": ") + e.message());
                    }
                });
            },
            source);
        return int(Ok);
    });
}

int BankCommands::synth(const QStringList &args)
{
    const CommandLine line = CommandLine::parse(
        args, {QStringLiteral("-o"), QStringLiteral("--seed"), QStringLiteral("--long-every")}, {});
    if (const int code = helpOrUsage(line, kSynthHelp, 1, 1); code >= 0)
        return code;
    if (!line.values.contains(QStringLiteral("-o")))
        return usage(kSynthHelp, QStringLiteral("the output file (-o FILE) is missing"));
    bool ok = false;
    // toLongLong fails on anything that is not a whole number; the range 0 to 50,000,000 then
    // keeps out negative counts and huge requests.
    const qint64 rows = line.positional[0].toLongLong(&ok);
    if (!ok || rows < 0 || rows > 50'000'000)
        return usage(kSynthHelp, QStringLiteral("N must be a row count from 0 to 50000000"));
    // Without --seed the seed is 1, so two runs with the same N and options write the same bank.
    const quint64 seed =
        line.values.value(QStringLiteral("--seed"), QStringLiteral("1")).toULongLong(&ok);
    if (!ok)
        return usage(kSynthHelp, QStringLiteral("--seed takes a whole number"));
    const int longEvery =
        line.values.value(QStringLiteral("--long-every"), QStringLiteral("0")).toInt(&ok);
    if (!ok || longEvery < 0)
        return usage(kSynthHelp, QStringLiteral("--long-every takes a whole number"));
    return guarded([&] {
        SyntheticBank bank(seed, longEvery);
        writeBank(line.values.value(QStringLiteral("-o")), [&](JetBankWriter &writer) {
            // Rows are asked for by index and written one at a time, so a large N never builds the
            // whole bank in memory.
            for (qint64 i = 0; i < rows; ++i)
                writer.add(bank.row(i));
        });
        return int(Ok);
    });
}

int BankCommands::dump(const QStringList &args)
{
    const QString asMdbExport = QStringLiteral("--as-mdb-export");
    // --as-mdb-export is a bare flag; dump takes no option with a value.
    const CommandLine line = CommandLine::parse(args, {}, {asMdbExport});
    const bool likeMdbExport = line.flags.contains(asMdbExport);
    if (const int code = helpOrUsage(line, kDumpHelp, 1, 2); code >= 0)
        return code;
    return guarded([&] {
        const std::unique_ptr<JetDatabase> db = JetDatabase::open(line.positional[0]);
        db->setPageRelease(releaseMappedFilePages);
        QString table = line.positional.value(1);
        // With no TABLE given, a database without 问题 gets its table names, one per line, in place
        // of rows.
        if (table.isEmpty()) {
            if (!db->hasTable(QStringLiteral("问题"))) {
                Console::out(db->tableNames().join(u'\n').toUtf8() + '\n');
                return int(Ok);
            }
            table = QStringLiteral("问题");
        }
        const QVector<JetColumn> columns = db->columns(table);
        QStringList names;
        for (const JetColumn &c : columns)
            names.append(c.name);
        // The header comes from the column list, so every row's cells follow that order;
        // columns[i] gives the type of cell i.
        QByteArray out = CsvWriter::header(names);
        db->forEachRow(table, [&](const JetRow &row) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                // The comma is written before the NULL test, so a NULL cell still leaves its empty
                // field between the commas.
                if (i)
                    out += ',';
                const JetCell &cell = row[i];
                const int type = columns[i].type;
                if (cell.isNull)
                    continue;
                // mdb-export prints an OLE value that is there, even of no bytes; any other
                // value it knows only by its length, so a zero-length text, memo or binary
                // value prints as NULL does.
                if (type == kOleType) {
                    CsvWriter::appendBytes(out, cell.bytes);
                    continue;
                }
                // A text, memo or binary value with no bytes prints nothing, the same as NULL, as
                // the comment above says mdb-export does.
                if (cell.text.isEmpty() && cell.bytes.isEmpty())
                    continue;
                if (isBinaryType(type)) {
                    CsvWriter::appendBytes(out, cell.bytes);
                } else if (likeMdbExport) {
                    // toLibmdbUtf8 applies the byte limit of kMdbExportValueBytes. When the result
                    // is empty, for example a text that begins with U+0000, the field stays empty.
                    const QByteArray text = toLibmdbUtf8(cell.text, kMdbExportValueBytes);
                    if (!text.isEmpty())
                        CsvWriter::appendUtf8(out, text, isQuotedType(type));
                } else {
                    CsvWriter::appendField(out, cell.text, isQuotedType(type));
                }
            }
            out += '\n';
            // The output goes out about once a mebibyte, so a large table never has to fit in
            // memory as text.
            if (out.size() > (1 << 20)) {
                Console::out(out);
                // Keeps the buffer: clear() would free it and the next megabyte grow it again,
                // page by page, for every megabyte of output.
                out.truncate(0);
            }
        });
        // Prints whatever is left after the last flush, which for an empty table is just the
        // header.
        Console::out(out);
        return int(Ok);
    });
}

int BankCommands::check(const QStringList &args)
{
    const CommandLine line = CommandLine::parse(args, {}, {});
    if (const int code = helpOrUsage(line, kCheckHelp, 1, 1); code >= 0)
        return code;
    return guarded([&] {
        const QString path = line.positional[0];
        // First as the program opens it: header, password, the table and its four columns.
        BankConnection connection;
        connection.setFileName(path);
        connection.Open();
        if (!connection.table())
            throw BankInputError(connection.schemaError());
        // The program's row count is kept to compare against the pages scanned by BankFileStats
        // later on.
        const qsizetype programRows = connection.table()->size();
        connection.Close();

        // The file is opened again through JetDatabase to see the column types and sizes the
        // program's connection does not report.
        const std::unique_ptr<JetDatabase> db = JetDatabase::open(path);
        const QVector<JetColumn> columns = db->columns(QStringLiteral("问题"));
        struct Expected {
            const char16_t *name;
            int type;
            int size;
        };
        // Sizes are in bytes, so 510 is Text(255). A size of 0, used for the memos, means the size
        // is not checked.
        const Expected expected[] = {{u"科目", 10, 510},
                                     {u"题目内容", 12, 0},
                                     {u"选项", 12, 0},
                                     {u"标准答案", 10, 510},
                                     {u"编号", 4, 4}};
        QStringList problems;
        // An extra column is reported here; the loop below only reports the five expected columns
        // that are missing or of the wrong type.
        if (columns.size() != 5)
            problems.append(QStringLiteral("the table has %1 columns, not 5").arg(columns.size()));
        for (const Expected &e : expected) {
            const QString name = QString::fromUtf16(e.name);
            const auto it = std::find_if(columns.begin(), columns.end(),
                                         [&](const JetColumn &c) { return c.name == name; });
            if (it == columns.end())
                problems.append(QStringLiteral("column %1 is missing").arg(name));
            else if (it->type != e.type || (e.size && it->size != e.size))
                problems.append(QStringLiteral("column %1 is %2").arg(name, typeName(*it)));
        }
        // All schema problems are joined into one message, so one run reports every wrong column.
        if (!problems.isEmpty())
            throw BankInputError(path + QStringLiteral(": ") + problems.join(QStringLiteral("; ")));

        const BankFileStats stats = BankFileStats::scan(path);
        // Counts the rows on the pages independently of the reader; a difference means the reader
        // skipped or invented rows.
        if (stats.rows != programRows)
            throw BankInputError(QStringLiteral("%1: the pages hold %2 rows, the reader read %3")
                                     .arg(path)
                                     .arg(stats.rows)
                                     .arg(programRows));
        qint64 broken = 0;
        for (const BankFileStats::Column &c : stats.columns)
            broken += c.broken;
        // Any damaged memo fails the check, and the message names the first damaged one.
        if (broken > 0)
            throw BankInputError(QStringLiteral("%1: %2 memo values are damaged (long-value rows "
                                                "missing or cut short), the first: %3")
                                     .arg(path)
                                     .arg(broken)
                                     .arg(stats.firstBroken));
        QString report;
        report += QStringLiteral("%1: table 问题 (definition on page %2), password ok\n")
                      .arg(path)
                      .arg(stats.definitionPage);
        // Fixed text: the column checks above have already made sure the columns are exactly
        // these.
        report += QStringLiteral("columns: 科目 Text(255), 题目内容 Memo, 选项 Memo, 标准答案 "
                                 "Text(255), 编号 Long\n");
        report += QStringLiteral("rows: %1\n").arg(stats.rows);
        // Totals summed over every column for the closing line; single plus chained is the number
        // of long-value rows.
        qint64 nulls = 0, inlined = 0, single = 0, chained = 0, compressed = 0;
        for (const BankFileStats::Column &c : stats.columns) {
            report += QStringLiteral("%1: NULL %2, empty %3").arg(c.name).arg(c.nulls).arg(c.empty);
            if (c.memo)
                report += QStringLiteral(", inline %1, long-value rows %2 (single %3, chained %4)")
                              .arg(c.inlined)
                              .arg(c.singleRow + c.chained)
                              .arg(c.singleRow)
                              .arg(c.chained);
            report += QStringLiteral(", compressed %1\n").arg(c.compressed);
            nulls += c.nulls;
            inlined += c.inlined;
            single += c.singleRow;
            chained += c.chained;
            compressed += c.compressed;
        }
        report += QStringLiteral("total: NULL %1, inline %2, long-value rows %3, compressed %4\n")
                      .arg(nulls)
                      .arg(inlined)
                      .arg(single + chained)
                      .arg(compressed);
        Console::out(report.toUtf8());
        return int(Ok);
    });
}

int BankCommands::find(const QStringList &args)
{
    const QString imageOption = QStringLiteral("--image");
    const QString htmlOption = QStringLiteral("--html");
    // The fragment comes after the bank and may begin with "-".
    const CommandLine line =
        CommandLine::parse(args, {imageOption, htmlOption}, {QStringLiteral("--json")}, 1);
    const bool fromPicture = line.values.contains(imageOption);
    const bool withPage = line.values.contains(htmlOption);
    // With a picture only FILE is positional, because the text comes from the picture.
    const qsizetype positionals = fromPicture ? 1 : 2;
    if (fromPicture && withPage)
        return usage(kFindHelp, QStringLiteral("--image and --html do not go together"));
    // For example, find bank.mdb --html page.html passes with a single positional, since --html
    // lowers the minimum to 1.
    if (const int code = helpOrUsage(line, kFindHelp, withPage ? 1 : positionals, positionals);
        code >= 0)
        return code;
    return guarded([&] {
        const QFileInfo file(line.positional[0]);
        // The data module the program creates, pointed at FILE instead of AppPath's bank.
        TDataModule1 module(file.absolutePath() + u'/');
        module.ADOConnection1->setFileName(file.absoluteFilePath());
        module.DataModuleCreate();

        QString fragment;
        QString read;
        GlyphCheck check;
        if (fromPicture) {
            const QString picturePath = line.values.value(imageOption);
            QImageReader reader(picturePath);
            const QImage picture = reader.read();
            if (picture.isNull())
                throw BankInputError(QStringLiteral("%1: cannot read the picture: %2")
                                         .arg(picturePath, reader.errorString()));
            // As the window: the text goes into the input box, whose lines the lookup sees
            // separated by CR LF; a reading that finds nothing is read again the other ways.
            TesseractRecognizer recognizer;
            // The callback runs a lookup on each reading, and ReadingChoice uses it to pick which
            // of the readings to keep.
            const ReadingChoice choice = ReadingChoice::read(
                recognizer, picture, [&](const QString &text, const GlyphCheck &check) {
                    return module.ADOQuery1->findsInReading(text, check);
                });
            read = choice.text();
            Console::error(QStringLiteral("text read from the picture:\n") + read);
            fragment = read;
            // The lookup sees the input box's lines separated by CR LF, so the reading's bare line
            // feeds are widened before the lookup.
            fragment.replace(u'\n', QStringLiteral("\r\n"));
            // The glyphs of the reading taken may say which character a misread one is.
            check = checkWithCrLfLines(choice.check(), fragment);
        } else {
            fragment = line.positional.value(1);
        }
        // Without --html the page is empty, and the lookup uses only the fragment.
        const QString page = withPage ? pageHtml(line.values.value(htmlOption)) : QString();
        const LookupResult result = module.ADOQuery1->lookUp(
            fragment, page, fromPicture ? PasteSource::Picture : PasteSource::Typed, check);
        const std::optional<Question> found =
            result.found() ? std::optional(module.ADOQuery1->row(result.row)) : std::nullopt;
        // A found row with an empty subject counts as nothing found, both in the JSON and in the
        // printed lines.
        const bool shown = found && !found->subject.isEmpty();

        if (line.flags.contains(QStringLiteral("--json"))) {
            const auto print = [&](const QJsonValue &row) {
                // A typed fragment prints the row alone, or the literal null. A picture lookup
                // wraps it with the text read, so the object has read and row.
                if (!fromPicture) {
                    Console::out(
                        row.isNull()
                            ? QByteArray("null\n")
                            : QJsonDocument(row.toObject()).toJson(QJsonDocument::Indented));
                    return;
                }
                QJsonObject both;
                both.insert(QStringLiteral("read"), read);
                both.insert(QStringLiteral("row"), row);
                Console::out(QJsonDocument(both).toJson(QJsonDocument::Indented));
            };
            // A miss exits early with null as the row and success as the exit code.
            if (!shown) {
                print(QJsonValue::Null);
                return int(Ok);
            }
            QJsonObject row;
            row.insert(QStringLiteral("科目"), found->subject);
            row.insert(QStringLiteral("题目内容"), found->text);
            row.insert(QStringLiteral("选项"), found->options);
            row.insert(QStringLiteral("标准答案"), found->answer);
            // Which pass found the row, and whether it came from the stem of a copied block.
            static const char *const kinds[] = {"exact", "loose", "similar"};
            // kinds is indexed by result.kind, so its order has to follow that of the match kinds:
            // exact, loose, similar.
            row.insert(QStringLiteral("match"), QString::fromLatin1(kinds[int(result.kind)]));
            row.insert(QStringLiteral("block"), result.fromBlock);
            if (withPage)
                row.insert(QStringLiteral("page"), result.fromPageText);
            // How many questions hold the text in that pass; past the count, "1000+".
            row.insert(QStringLiteral("matches"),
                       result.moreThanCounted()
                           ? QJsonValue(QString::number(LookupResult::kMostCounted) + u'+')
                           : QJsonValue(qint64(result.matches)));
            print(row);
            return int(Ok);
        }
        // Colour codes are written only to a terminal, so output sent to a file or a pipe is plain
        // text.
        const bool colour = Console::stdoutIsTerminal();
        QByteArray out;
        const auto addLine = [&](const char *ansi, const QString &text) {
            if (colour)
                out += ansi;
            out += text.toUtf8();
            if (colour)
                out += "\x1b[0m";
            out += '\n';
        };
        // The window's colours as the terminal's: blue, black, red, magenta.
        const auto ansi = [](quint32 rgb) {
            switch (rgb) {
            case 0x0000FF:
                return "\x1b[34m";
            case 0xFF0000:
                return "\x1b[31m";
            case 0xFF00FF:
                return "\x1b[35m";
            case 0x808080:
                return "\x1b[90m";
            default:
                return "\x1b[30m";
            }
        };
        // A shown row gets the answer box's lines for the result; otherwise AnswerLines gives the
        // lines for a miss, built from the same result.
        const QList<AnswerLine> lines =
            shown ? AnswerLines::forResult(*found, result) : AnswerLines::forNothingFound(result);
        for (const AnswerLine &line : lines)
            addLine(ansi(line.rgb), line.text);
        // All lines are collected and written in a single call at the end.
        Console::out(out);
        return int(Ok);
    });
}
