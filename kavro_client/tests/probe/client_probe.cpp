// client_probe EVENT: a program with one client system (identity
// RelayEntry) and nothing else, for the tests that watch what a program
// writes to standard error while its server comes and goes. It connects to
// EVENT at start and prints each event of the client on standard output,
// one line each, until it is killed:
//
//   Connecting | Connected | Disconnected | Online | Offline
//   ConnectFailed retrying | ConnectFailed

#include "ClientLibrary.h"
#include "ClientSystem.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

using namespace kavro;

namespace {

void Print(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: client_probe EVENT\n");
        return 2;
    }
    const QString event = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<ClientSystem> client = Client().NewClientSystem();
    ClientSystem* raw = client.get();
    QObject::connect(raw, &ClientSystem::Initialized, [raw, event] { raw->Connect(event, 0); });
    QObject::connect(raw, &ClientSystem::Connecting, [] { Print("Connecting"); });
    QObject::connect(raw, &ClientSystem::Connected, [] { Print("Connected"); });
    QObject::connect(raw, &ClientSystem::Disconnected, [] { Print("Disconnected"); });
    QObject::connect(raw, &ClientSystem::ConnectFailed, [raw] {
        Print(raw->IsRetrying() ? "ConnectFailed retrying" : "ConnectFailed");
    });
    QObject::connect(raw, &ClientSystem::OnlineChanged,
                     [](bool online) { Print(online ? "Online" : "Offline"); });
    client->Init(nullptr, QStringLiteral("RelayEntry"), true);
    return QCoreApplication::exec();
}
