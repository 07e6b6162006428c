#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Arguments of one sub-command: positionals, options with a value (-o FILE), bare flags.
struct CommandLine {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;
    QString error; // set when the arguments are not understood

    // After "--" every argument is a positional. With `textAt` set, an argument that looks like
    // an option but is none, and comes where positional number `textAt` is due, is that
    // positional: a fragment of text may well begin with "-".
    static CommandLine parse(const QStringList &args, const QStringList &valueOptions,
                             const QStringList &flagOptions, qsizetype textAt = -1);
    bool help() const { return flags.contains(QStringLiteral("--help")); }
};

// Output helpers: stdout as raw bytes, messages on stderr.
namespace Console {
void out(const QByteArray &bytes);
void error(const QString &message);
bool stdoutIsTerminal();
} // namespace Console
