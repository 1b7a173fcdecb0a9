// Memory of one large provider reply (a TVMaze episode list of about 60 MB, under the 64 MB a reply
// may hold) from the transport to its parsed JSON, in two ways: taken as text (decoded to UTF-16 and
// encoded back before it is parsed) and taken as the bytes that came, which the clients parse. The
// counters give the reply's size and the rise of the peak resident memory over its level before the
// request, in MB, and that rise over the reply's size. Each way is measured in a process of its own
// (this program started again with --probe), after a small request has loaded the network code; the
// replies come from a child process, so the server's copy of the body is not counted.

#include "../tests/providers/tvmazereplies.h"
#include "catalogue/https.h"
#include "catalogue/jsonaccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Episodes = 200000;

QByteArray g_body;
qsizetype g_replySize = 0;
quint16 g_port = 0;

// Answers every connection on 127.0.0.1 with the body, until killed.
[[noreturn]] void serve(int listener) {
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                            "Connection: close\r\nContent-Length: " +
                            QByteArray::number(g_body.size()) + "\r\n\r\n";
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const QByteArray body = request.contains(" /small ") ? QByteArray("[]") : g_body;
        const QByteArray smallHead = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n";
        for (const QByteArray& part : {body.size() == 2 ? smallHead : head, body}) {
            qsizetype sent = 0;
            while (sent < part.size()) {
                const ssize_t n = write(client, part.constData() + sent, size_t(part.size() - sent));
                if (n <= 0)
                    break;
                sent += n;
            }
        }
        close(client);
    }
}

qint64 statusField(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// One way of taking the reply, in a process of its own: "<baseline> <peak>" in bytes.
int probe(const QString& way, const QString& url) {
    HttpsRequest(url + QStringLiteral("/small"), QString(), QString(), QString(), false);
    const qint64 baseline = statusField("VmHWM:");
    const std::optional<QJsonValue> root =
        way == QLatin1String("text")
            ? ParseJson(HttpsRequest(url, QString(), QStringLiteral("en"), QString(), false).toUtf8())
            : ParseJson(HttpsGet(url, QStringLiteral("en")).body);
    if (!root || !root->isArray())
        return 1;
    std::printf("%lld %lld\n", static_cast<long long>(baseline),
                static_cast<long long>(statusField("VmHWM:")));
    return 0;
}

void measure(benchmark::State& state, const QString& way) {
    double rise = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--probe"), way, QStringLiteral("http://127.0.0.1:%1").arg(g_port)});
        const QList<QByteArray> figures = process.waitForFinished(120000)
                                              ? process.readAllStandardOutput().trimmed().split(' ')
                                              : QList<QByteArray>();
        if (figures.size() != 2) {
            state.SkipWithError("the probe gave no figures");
            return;
        }
        rise = double(figures[1].toLongLong() - figures[0].toLongLong()) / (1024 * 1024);
    }
    const double reply = double(g_replySize) / (1024 * 1024);
    state.counters["reply_MB"] = reply;
    state.counters["peak_rise_MB"] = rise;
    state.counters["rise_per_reply"] = rise / reply;
}

} // namespace

static void BM_ReplyAsText(benchmark::State& state) {
    measure(state, QStringLiteral("text"));
}
BENCHMARK(BM_ReplyAsText)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_ReplyAsBytes(benchmark::State& state) {
    measure(state, QStringLiteral("bytes"));
}
BENCHMARK(BM_ReplyAsBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        SetHttpsTimeout(std::chrono::seconds(120));
        return probe(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    g_body = QJsonDocument(tvmazereplies::episodes(Episodes, 1000)).toJson(QJsonDocument::Compact);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    g_port = ntohs(address.sin_port);
    const pid_t server = fork();
    if (server == 0)
        serve(listener);
    close(listener);
    g_replySize = g_body.size();
    g_body = QByteArray(); // the child serves it

    QCoreApplication app(argc, argv);
    SetHttpsTimeout(std::chrono::seconds(120));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return 0;
}
