#include "BankCommands.h"
#include "CommandLine.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char kHelp[] = "Usage: qinglan-bank COMMAND ...\n"
                     "Commands:\n"
                     "  build SOURCE.csv -o FILE   write a bank from CSV\n"
                     "  dump FILE [TABLE]          print a table as CSV\n"
                     "  check FILE                 check a bank and show how it is stored\n"
                     "  synth N -o FILE            write a made-up bank of N rows\n"
                     "  find FILE FRAGMENT         look a fragment up as the program does\n"
                     "  find FILE --image PICTURE  the same with the text read from a picture\n"
                     "Each command takes --help. Exit codes: 0 done, 1 bad input, 2 usage.\n";

// `find --image` compares a picture's glyphs with characters drawn in the machine's faces, which
// takes a GUI application; it draws only into images, so it needs no display.
bool readsPicture(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--image") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> application;
    if (readsPicture(argc, argv)) {
#ifndef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    // The application object takes the whole locale from the environment. The Jet reader formats
    // numbers and dates without the C library's locale, as mdb-export prints them in the C
    // locale; anything else printed with printf keeps the C locale too, so that a decimal comma
    // never splits a CSV field.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs(kHelp, stderr);
        return BankCommands::Usage;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        Console::out(kHelp);
        return BankCommands::Ok;
    }
    if (command == QLatin1String("build"))
        return BankCommands::build(args);
    if (command == QLatin1String("dump"))
        return BankCommands::dump(args);
    if (command == QLatin1String("check"))
        return BankCommands::check(args);
    if (command == QLatin1String("synth"))
        return BankCommands::synth(args);
    if (command == QLatin1String("find"))
        return BankCommands::find(args);
    Console::error(QStringLiteral("unknown command \"%1\"").arg(command));
    std::fputs(kHelp, stderr);
    return BankCommands::Usage;
}
