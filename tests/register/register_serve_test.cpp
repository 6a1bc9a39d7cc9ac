// zr-register serve: its views over known rows, and the server over a real loopback connection
// (the token rule, bad requests, the cache, the CSV download, an order's delivery note).
#include "PgServer.h"
#include "RegisterFixture.h"
#include "tools/register/serve/RegisterServer.h"
#include "tools/register/serve/ServeNotes.h"
#include "tools/register/serve/ServeOrders.h"
#include "tools/register/serve/ServeViews.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace zr::reg::test {
namespace {

using namespace std::chrono_literals;
using tools::serve::RegisterServer;
using tools::serve::ServeOptions;

constexpr const char* kHostile = "<img src=x onerror=alert(1)>";
constexpr const char* kToken = "s3cret-token-0123456789";

// A GUI application, as zr-register serve has, for the delivery note's fonts. It goes before
// the process ends, and its font caches with it, as the tool's own does.
class GuiApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[20] = "register_serve_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};
// Google Test owns the environment.
const ::testing::Environment* const kGuiApplication =
    ::testing::AddGlobalTestEnvironment(new GuiApplication);

// The value at a path such as "stations/0/written".
QJsonValue at(QJsonValue value, const QString& path) {
    for (const QString& step : path.split('/')) {
        bool index = false;
        const int i = step.toInt(&index);
        value = index ? value.toArray().at(i) : value.toObject().value(step);
    }
    return value;
}

std::string shown(const QJsonValue& value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray cookie;
    QByteArray policy; // Content-Security-Policy
};

class Serve : public ::testing::Test {
  protected:
    void SetUp() override {
        url = "sqlite:" + dir.file("cards.sqlite");
        fill(url, clock);
        writer = openAt(url, "bench-A", clock).value();
        auto r = openAt(url, "zr-register", clock, CardRegister::Access::ReadOnly);
        ASSERT_TRUE(r.ok());
        reader = r.value();
    }

    // bench-A's cards (one yesterday), two on the hostile station (one a number bench-A
    // holds), and bench-C's three failures after a good card, a minute apart.
    static void fill(const std::string& where, TestClock& clock) {
        auto a = openAt(where, "bench-A", clock);
        auto h = openAt(where, kHostile, clock);
        auto c = openAt(where, "bench-C", clock);
        ASSERT_TRUE(a.ok() && h.ok() && c.ok());
        const auto add = [&clock](CardRegister& cards, CardWrite write) {
            ASSERT_TRUE(cards.recordWrite(write));
            clock.now += 1min;
        };
        clock.now -= 24h;
        add(*a.value(), written("2000000010", 12, 1));
        clock.now += 24h;
        CardWrite nothing = written("2000000034", 12, 3);
        nothing.v1 = LayoutOutcome::Failed;
        nothing.v3 = LayoutOutcome::Skipped;
        nothing.written = false;
        // A V3-only card whose write went unanswered: it may hold its number.
        CardWrite partly = written("2000000051", 12, 4);
        partly.v1 = LayoutOutcome::Skipped;
        partly.v3 = LayoutOutcome::Unknown;
        partly.written = false;
        add(*a.value(), written("2000000017", 12, 1));
        add(*a.value(), written("2000000024", 12, 2));
        add(*a.value(), nothing);
        add(*a.value(), partly);
        add(*h.value(), written("2000000068", 12, 1));
        add(*h.value(), written("2000000075", 7, 9));
        add(*c.value(), written("2000000082", 3, 1));
        for (int i = 0; i < 3; ++i) {
            add(*c.value(), nothing);
        }
    }

    std::unique_ptr<RegisterServer> serve(std::string token = {}) {
        ServeOptions options;
        options.port = 0;
        options.token = std::move(token);
        auto server = std::make_unique<RegisterServer>(*reader, options, clock.clock(),
                                                       [this] { return steady; });
        port = server->start();
        EXPECT_NE(port, 0);
        return server;
    }

    Answer get(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& headers,
               const QByteArray& verb = "GET") {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
        }
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeader("Set-Cookie"),
                reply->rawHeader("Content-Security-Policy")};
    }

    TempDir dir;
    TestClock clock;
    std::string url;
    std::shared_ptr<CardRegister> writer;
    std::shared_ptr<CardRegister> reader;
    std::chrono::steady_clock::time_point steady;
    QNetworkAccessManager network;
    quint16 port = 0;
};

TEST_F(Serve, ViewsOverKnownRows) {
    const auto now = clock.now + 10min; // the last quarter hour from 09:06 on
    const struct {
        tools::serve::ViewMaker view;
        const char* path;
        QJsonValue expected;
    } cases[] = {
        {tools::serve::stationsView, "stations/0/station", kHostile},
        {tools::serve::stationsView, "stations/1/station", "bench-A"},
        {tools::serve::stationsView, "stations/1/written", 2},
        {tools::serve::stationsView, "stations/1/failed", 1},
        {tools::serve::stationsView, "stations/1/partlyWritten", 1},
        // One card (09:06) in the last quarter hour, bench-A's two before it.
        {tools::serve::stationsView, "stations/0/cardsPerHour", 4},
        {tools::serve::stationsView, "stations/1/cardsPerHour", 0},
        {tools::serve::stationsView, "stations/1/last/uid", "2000000051"},
        {tools::serve::stationsView, "stations/2/station", "bench-C"},
        {tools::serve::rangesView, "ranges/3/station", "bench-A"},
        {tools::serve::rangesView, "ranges/3/first", "00012:00001"},
        {tools::serve::rangesView, "ranges/3/last", "00012:00002"},
        {tools::serve::rangesView, "ranges/3/written", 2},
        {tools::serve::alarmsView, "sharedNumbers/0/number", "00012:00001"},
        {tools::serve::alarmsView, "sharedNumbers/0/cards", 3},
        {tools::serve::alarmsView, "sharedNumbers/1", QJsonValue::Undefined},
        {tools::serve::alarmsView, "partlyWritten/0/uid", "2000000051"},
        {tools::serve::alarmsView, "partlyWritten/1", QJsonValue::Undefined},
        {tools::serve::alarmsView, "failureRuns/0/station", "bench-C"},
        {tools::serve::alarmsView, "failureRuns/0/failures", 3},
        {tools::serve::alarmsView, "failureRuns/1", QJsonValue::Undefined},
        {tools::serve::attemptsView, "attempts/0/station", "bench-C"},
        {tools::serve::attemptsView, "attempts/10/time", "2026-12-05T09:00:00.000Z"},
        {tools::serve::attemptsView, "attempts/11", QJsonValue::Undefined},
    };
    for (const auto& c : cases) {
        const auto view = c.view(*reader, now);
        ASSERT_TRUE(view.ok()) << view.error().message;
        EXPECT_EQ(shown(at(view.value(), c.path)), shown(c.expected)) << c.path;
    }
    // Escaped on the wire, the same text once parsed.
    const QByteArray bytes =
        tools::serve::jsonBytes(tools::serve::stationsView(*reader, now).value());
    EXPECT_FALSE(bytes.contains('<') || bytes.contains('>')) << bytes.toStdString();
    EXPECT_EQ(at(QJsonDocument::fromJson(bytes).object(), "stations/0/station"), kHostile);
    // The server's connection cannot write.
    EXPECT_FALSE(reader->recordWrite(written("2000000099", 1, 1)));
    EXPECT_EQ(reader->lastError().kind, RegisterFailure::ReadOnly) << reader->lastError().message;
}

TEST_F(Serve, Requests) {
    const auto open = serve();
    const quint16 openPort = port;
    const auto guarded = serve(kToken);
    const quint16 guardedPort = port;
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
    const QByteArray bearer = QByteArray("Bearer ") + kToken;
    const struct {
        quint16 server;
        QString path;
        Headers headers;
        int status;
        QByteArray bodyHas;
        QByteArray bodyLacks;
    } cases[] = {
        {openPort, "/", {}, 200, "/page.js", {}},
        {openPort, "/page.js", {}, 200, "textContent", "innerHTML"},
        {openPort, "/api/alarms", {}, 200, "\"failuresInRowAlarm\":3", {}},
        {openPort, "/api/stations", {{"Host", "evil.example:8642"}}, 403, {}, {}},
        {openPort, "/nowhere", {}, 404, {}, {}},
        {openPort, "/api/stations?limit=5", {}, 400, {}, {}},
        {openPort, "/?a=1", {}, 400, {}, {}},
        {openPort, "/export.csv?group=12", {}, 400, {}, {}},
        {openPort, "/export.csv?group=65536&cards=1-2", {}, 400, {}, {}},
        {openPort, "/export.csv?group=12&cards=5-1", {}, 400, {}, {}},
        {openPort, "/export.csv?group=12&cards=1-10001", {}, 400, "10000", {}},
        {openPort, "/export.csv?group=12&cards=1-10000&x=1", {}, 400, {}, {}},
        {openPort, "/export.csv?group=12&cards=1-2&cards=3-4", {}, 400, {}, {}},
        {guardedPort, "/api/stations", {}, 401, {}, "bench"},
        {guardedPort,
         "/api/stations",
         {{"Authorization", "Bearer wrong-token-0123456789"}},
         401,
         {},
         "bench"},
        {guardedPort,
         "/api/stations",
         {{"Authorization", "Bearer s3cret-token-0123456788"}},
         401,
         {},
         "bench"},
        {guardedPort, "/api/stations", {{"Authorization", bearer}}, 200, "bench-A", {}},
        {guardedPort,
         "/api/stations",
         {{"Cookie", QByteArray("a=b; zr_token=") + kToken}},
         200,
         "bench-A",
         {}},
        {guardedPort, "/?token=wrong-token-0123456789", {}, 401, {}, {}},
        {guardedPort, "/export.csv?group=12&cards=1-2", {}, 401, {}, "2000000017"},
    };
    for (const auto& c : cases) {
        port = c.server;
        const Answer answer = get(c.path, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.path.toStdString();
        EXPECT_TRUE(c.bodyHas.isEmpty() || answer.body.contains(c.bodyHas)) << c.path.toStdString();
        EXPECT_TRUE(c.bodyLacks.isEmpty() || !answer.body.contains(c.bodyLacks))
            << c.path.toStdString();
    }
    // Only GET is served; the token in the address signs in on the page alone.
    port = openPort;
    EXPECT_TRUE(get("/", {}).policy.contains("script-src"));
    EXPECT_EQ(get("/", {}, "POST").status, 405);
    EXPECT_EQ(get("/api/stations", {}, "DELETE").status, 405);
    port = guardedPort;
    EXPECT_EQ(get(QStringLiteral("/api/stations?token=") + kToken, {}).status, 401);
    // The token in the address is swapped for a cookie holding it.
    const Answer signIn = get(QStringLiteral("/?token=") + kToken, {});
    EXPECT_EQ(signIn.status, 303);
    EXPECT_TRUE(signIn.cookie.startsWith(QByteArray("zr_token=") + kToken + ";"));
    EXPECT_TRUE(signIn.cookie.contains("HttpOnly"));
}

TEST_F(Serve, ViewsAreCachedForTheRefreshPeriod) {
    const auto server = serve();
    const QByteArray before = get("/api/attempts", {}).body;
    ASSERT_TRUE(writer->recordWrite(written("2000000109", 12, 20)));
    steady += 1900ms;
    EXPECT_EQ(get("/api/attempts", {}).body, before);
    steady += 200ms;
    EXPECT_TRUE(get("/api/attempts", {}).body.contains("2000000109"));
}

// Two benches fill PO-1 (group 5, 1 to 100) a minute a card: bench-1 five cards from `start`
// (the first later void), bench-2 ten minutes on two cards and one whose write went
// unanswered. PO-1 was made the day before; the order with the hostile reference was completed
// just before; PO-OLD was closed the day before.
class ServeOrders : public Serve {
  protected:
    void SetUp() override {
        Serve::SetUp();
        bench1 = openAt(url, "bench-1", clock).value();
        bench2 = openAt(url, "bench-2", clock).value();
        start = clock.now;
        clock.now = start - 25h;
        ASSERT_TRUE(bench1->addOrder({"PO-OLD", "", 4, 1, 5}).ok());
        ASSERT_TRUE(bench1->closeOrder("PO-OLD").ok());
        ASSERT_TRUE(bench1->addOrder({"PO-1", "Acme", 5, 1, 100}).ok());
        clock.now = start - 5min;
        ASSERT_TRUE(bench1->addOrder({kHostile, kHostile, 6, 1, 2}).ok());
        card(*bench1, kHostile, 6, "2000000601", Then::Written);
        card(*bench1, kHostile, 6, "2000000602", Then::Written);
        // A spoiled card of another group counts for no order.
        ASSERT_TRUE(bench1->recordWrite(written("2000000780", 9, 50)));
        ASSERT_TRUE(bench1->voidCard("2000000780", "lost").ok());
        clock.now = start;
        for (int i = 0; i < 5; ++i) {
            card(*bench1, "PO-1", 5, "200000071" + std::to_string(i), Then::Written);
        }
        ASSERT_TRUE(bench1->voidCard("2000000710", "dropped").ok());
        clock.now = start + 10min;
        card(*bench2, "PO-1", 5, "2000000720", Then::Written);
        card(*bench2, "PO-1", 5, "2000000721", Then::Written);
        card(*bench2, "PO-1", 5, "2000000722", Then::NoAnswer);
    }

    enum class Then { Written, NoAnswer };
    // One card of the order, a minute.
    void card(CardRegister& bench, const std::string& reference, int group, const std::string& uid,
              Then then) {
        const auto attempt = bench.startOrderAttempt(reference, uid, true);
        ASSERT_TRUE(attempt) << bench.lastError().message;
        CardWrite write = written(uid, group, attempt->card);
        if (then == Then::NoAnswer) {
            write.v1 = LayoutOutcome::Unknown;
            write.written = false;
        }
        ASSERT_TRUE(bench.recordWrite(write, attempt->id));
        clock.now += 1min;
    }

    QJsonObject view(std::chrono::minutes after) {
        const auto made = tools::serve::ordersView(*reader, start + after);
        EXPECT_TRUE(made.ok()) << made.error().message;
        return made.ok() ? made.value() : QJsonObject{};
    }

    std::shared_ptr<CardRegister> bench1;
    std::shared_ptr<CardRegister> bench2;
    std::chrono::system_clock::time_point start;
};

TEST_F(ServeOrders, ProgressBenchesRateAndTimeLeft) {
    // From 09:01 on: bench-1's four cards over 15 minutes (16 an hour), bench-2's two over the
    // 6 minutes since its first (20 an hour); 92 free numbers at 36 an hour.
    const QJsonObject orders = view(16min);
    const struct {
        const char* path;
        QJsonValue expected;
    } cases[] = {
        {"orders/0/reference", "PO-1"},
        {"orders/0/first", "00005:00001"},
        {"orders/0/ordered", 100},
        {"orders/0/written", 6},
        {"orders/0/void", 1},
        {"orders/0/unfinished", 1},
        {"orders/0/free", 92},
        {"orders/0/benches/0/station", "bench-1"},
        {"orders/0/benches/0/written", 5},
        {"orders/0/benches/0/cardsPerHour", 16},
        {"orders/0/benches/1/written", 2},
        {"orders/0/benches/1/cardsPerHour", 20},
        {"orders/0/cardsPerHour", 36},
        {"orders/0/secondsLeft", 9200},
        {"orders/0/state", "open"},
        {"orders/0/notePdf", QJsonValue::Undefined},
        {"orders/1/reference", kHostile},
        {"orders/1/state", "complete"},
        {"orders/1/secondsLeft", QJsonValue::Null},
        {"orders/1/notePdf", "/note.pdf?ref=%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E"},
        {"orders/2", QJsonValue::Undefined}, // PO-OLD closed before today
        {"stalled/0", QJsonValue::Undefined},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(at(orders, c.path)), shown(c.expected)) << c.path;
    }
    const QByteArray bytes = tools::serve::jsonBytes(orders);
    EXPECT_FALSE(bytes.contains('<') || bytes.contains('>')) << bytes.toStdString();
    // A card laid again gets its own number again: one card, one number.
    card(*bench2, "PO-1", 5, "2000000721", Then::Written);
    const QJsonObject again = view(16min);
    EXPECT_EQ(shown(at(again, "orders/0/benches/1/written")), shown(2));
    EXPECT_EQ(shown(at(again, "orders/0/written")), shown(6));
}

TEST_F(ServeOrders, StalledAfterTenMinutesWithoutACardWhileABenchHasIt) {
    // The last card came at 09:11; both benches' latest attempts are on PO-1.
    EXPECT_EQ(shown(at(view(20min), "stalled")), shown(QJsonArray{}));
    const QJsonObject stalled = view(21min);
    EXPECT_EQ(shown(at(stalled, "stalled/0/reference")), shown("PO-1"));
    EXPECT_EQ(shown(at(stalled, "stalled/0/minutes")), shown(10));
    EXPECT_EQ(shown(at(stalled, "stalled/0/benches")), shown(QJsonArray{"bench-1", "bench-2"}));
    // bench-1 turns to a card outside the order: it no longer has PO-1.
    ASSERT_TRUE(bench1->recordWrite(written("2000000790", 9, 1)));
    EXPECT_EQ(shown(at(view(21min), "stalled/0/benches")), shown(QJsonArray{"bench-2"}));
    ASSERT_TRUE(bench2->recordWrite(written("2000000791", 9, 2)));
    EXPECT_EQ(shown(at(view(21min), "stalled")), shown(QJsonArray{}));
}

TEST_F(ServeOrders, NoteOfACompleteOrderOnly) {
    const auto server = serve();
    const QString hostile = QString::fromLatin1(QUrl::toPercentEncoding(kHostile));
    const struct {
        QString path;
        int status;
        QByteArray bodyStarts;
    } cases[] = {
        {"/note.csv?ref=" + hostile, 200, "id,time_utc"},
        {"/note.pdf?ref=" + hostile + "&lang=zh", 200, "%PDF-"},
        {"/note.pdf?ref=PO-1", 409, "This order is open"},
        {"/note.csv?ref=PO-OLD", 409, "This order is closed"},
        {"/note.csv?ref=PO-2", 404, "No such order"},
        {"/note.csv", 400, "Give ref"},
        {"/note.csv?ref=" + QString(tools::serve::kMaxReferenceBytes + 1, 'x'), 400, "Give ref"},
        {"/note.csv?ref=PO-1&lang=zh", 400, "Unknown parameter lang"},
        {"/note.pdf?ref=PO-1&lang=fr", 400, "Give lang"},
        {"/note.csv?ref=PO-1&ref=PO-2", 400, "Give ref once"},
    };
    for (const auto& c : cases) {
        const Answer answer = get(c.path, {});
        EXPECT_EQ(answer.status, c.status) << c.path.toStdString();
        EXPECT_TRUE(answer.body.startsWith(c.bodyStarts))
            << c.path.toStdString() << ": " << answer.body.left(80).toStdString();
    }
    // The delivered cards, in number order.
    const QByteArray csv = get("/note.csv?ref=" + hostile, {}).body;
    EXPECT_EQ(csv.count("\r\n"), 3);
    EXPECT_LT(csv.indexOf("2000000601"), csv.indexOf("2000000602"));
    EXPECT_TRUE(get("/api/orders", {}).body.contains("\"reference\":\"PO-1\""));
}

} // namespace
} // namespace zr::reg::test
