// Helper for the kill test: rewrites the settings file's SetTop flag, on and off, until it is
// killed. It prints one line after every finished write, so that the test can aim its kills at
// any point of the write cycle however slow the build (a sanitizer build is many times slower).
#include "base/IniFile.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const IniFile ini(QString::fromLocal8Bit(argv[1]));
    bool value = false;
    for (;;) {
        ini.WriteBool(QStringLiteral("Config"), QStringLiteral("SetTop"), value);
        std::fputs(value ? "on\n" : "off\n", stdout);
        std::fflush(stdout);
        value = !value;
    }
}
