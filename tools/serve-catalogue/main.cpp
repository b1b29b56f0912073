// serve-catalogue [PORT] [--root DIR]: serves the development catalogue on 127.0.0.1 until
// SIGINT or SIGTERM. Prints the listing address, then the files address.

#include <csignal>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include "catalogue_server.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

bool quitOnSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("serve-catalogue"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the development aircraft catalogue on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PORT"), QStringLiteral("Port to listen on (default 8765, 0 for any free port)."));
    const QCommandLineOption rootOption(QStringLiteral("root"),
                                        QStringLiteral("Folder holding assets/avelko (default: the repository's catalogue folder)."),
                                        QStringLiteral("DIR"), QStringLiteral(AVELKO_DEFAULT_CATALOGUE_ROOT));
    parser.addOption(rootOption);
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::cerr << "serve-catalogue: too many arguments (usage: serve-catalogue [PORT] [--root DIR])\n";
        return 2;
    }
    quint16 port = 8765;
    if (!positional.isEmpty()) {
        bool ok = false;
        const uint value = positional.first().toUInt(&ok);
        if (!ok || value > 65535) {
            std::cerr << "serve-catalogue: invalid port '" << positional.first().toStdString() << "'\n";
            return 2;
        }
        port = static_cast<quint16>(value);
    }

    const QString root = QDir(parser.value(rootOption)).absolutePath();
    if (!QDir(root).exists(QStringLiteral("assets/avelko"))) {
        std::cerr << "serve-catalogue: no folder assets/avelko in " << root.toStdString() << '\n';
        return 2;
    }

    avelko::CatalogueServer server(root);
    if (!server.listen(port)) {
        if (server.addressInUse())
            std::cerr << "serve-catalogue: port " << port
                      << " is already in use on 127.0.0.1 (another serve-catalogue running?)\n";
        else
            std::cerr << "serve-catalogue: cannot listen on 127.0.0.1:" << port << ": "
                      << server.errorString().toStdString() << '\n';
        return 1;
    }
    if (!quitOnSignals(app)) {
        std::cerr << "serve-catalogue: cannot watch SIGINT/SIGTERM\n";
        return 1;
    }

    std::cout << server.listingUrl().toStdString() << '\n' << server.filesUrl().toStdString() << std::endl;
    return QCoreApplication::exec();
}
