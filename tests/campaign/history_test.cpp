// The history end to end, on SQLite and on a PostgreSQL server of the
// test's own: a hand-made series of campaigns with known answers, the
// history command, concurrent and killed recordings, and every database that
// must be refused untouched or cannot be reached.

#include "campaign/history_db.h"
#include "tests/campaign/campaign_test_support.h"
#include "tests/campaign/postgres_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include <filesystem>

namespace {

using ctest::report_xml;

// Campaign i (from 1) of the series: three tests, each verifying its own
// requirement, with these verdicts. R1 flips every time, R2 goes KO at #3
// and stays so, R3 fails once at #5.
const char* const kSeries[][3] = {
    {"OK", "OK", "OK"}, {"KO", "OK", "OK"}, {"OK", "KO", "OK"},
    {"KO", "KO", "OK"}, {"OK", "KO", "KO"}, {"KO", "KO", "OK"},
};

// One server for the whole program, started when a test first needs it.
ctest::PostgresServer& server() {
    static ctest::PostgresServer instance;
    return instance;
}

// A fresh database on the server; empty when the server cannot run.
std::string fresh_postgres_database() {
    static int count = 0;
    if (!server().running()) {
        return {};
    }
    const std::string name = "h" + std::to_string(++count);
    Database db;
    DbFailure failure;
    QString error;
    if (!open_database(server().url("postgres"), false, &db, &failure, &error) ||
        !db_exec(db, "CREATE DATABASE " + name, &error)) {
        ADD_FAILURE() << error.toStdString();
    }
    return server().url(name);
}

class History : public testing::Test {
  protected:
    qtest::TempDir dir;
    std::string target = "h.db";

    std::string file(const std::string& name) { return dir.file(name); }

    qtest::Environment env_at(int day) {
        qtest::Environment env = qtest::default_tool_environment();
        env["SOURCE_DATE_EPOCH"] = std::to_string(1767225600 + 86400 * (day - 1));
        return env;
    }
    void write_campaign(int i) {
        const auto& v = kSeries[i - 1];
        qtest::write_file(file("s.req.xml"),
                          report_xml("Suite", "OK",
                                     {{"t1", v[0], "R1"}, {"t2", v[1], "R2"}, {"t3", v[2], "R3"}}));
    }
    qtest::ProcessResult record(int i, std::vector<std::string> extra = {}) {
        write_campaign(i);
        std::vector<std::string> args = {"s.req.xml", "--history", target, "--label",
                                         "r" + std::to_string(i)};
        args.insert(args.end(), extra.begin(), extra.end());
        return ctest::run_campaign_tool(args, dir.path(), env_at(i));
    }
    qtest::ProcessResult history(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"history", target};
        all.insert(all.end(), args.begin(), args.end());
        return ctest::run_campaign_tool(all, dir.path());
    }
};

// The same on both databases.
class HistoryOn : public History, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        if (std::string(GetParam()) == "postgres") {
            target = fresh_postgres_database();
            if (target.empty()) {
                GTEST_SKIP() << server().why();
            }
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Databases, HistoryOn, testing::Values("sqlite", "postgres"));

TEST_P(HistoryOn, SeriesGivesKnownAgeFlipsAndLists) {
    for (int i = 1; i <= 5; ++i) {
        ASSERT_EQ(record(i).err, "");
    }
    const qtest::ProcessResult r = record(6);
    EXPECT_EQ(r.exit_status, 2);  // R1 and t1 went KO since #5: regressions
    EXPECT_EQ(r.err, "");
    const std::string history_part = r.out.substr(r.out.find("History:"));
    EXPECT_EQ(history_part,
              "History: campaign #6 (2026-01-06T00:00:00Z, label \"r6\") of stream \"default\": "
              "2 newly failing, 2 still failing, 2 flaky, 2 fixed\n"
              "Newly failing: requirement R1\n"
              "Newly failing: test Suite / s / t1\n"
              "Still failing: requirement R2, KO for 4 campaigns, since #3 (2026-01-03T00:00:00Z, "
              "label \"r3\")\n"
              "Still failing: test Suite / s / t2, KO for 4 campaigns, since #3 "
              "(2026-01-03T00:00:00Z, label \"r3\")\n"
              "Flaky: requirement R1, 5 flips in the last 6 campaigns: OKOKOK\n"
              "Flaky: test Suite / s / t1, 5 flips in the last 6 campaigns: OKOKOK\n"
              "Fixed: requirement R3\n"
              "Fixed: test Suite / s / t3\n");
    // The previous campaign was the baseline.
    EXPECT_NE(r.out.find("Regression: requirement R1\n"), std::string::npos) << r.out;

    const qtest::ProcessResult list = history({});
    EXPECT_EQ(list.exit_status, 0);
    EXPECT_EQ(list.out.substr(list.out.rfind("#6")),
              "#6  2026-01-06T00:00:00Z  default  r6  KO  reports 1 (0 KO), tests 3 (2 KO), "
              "requirements 3 (1 OK, 2 KO, 0 not verified)\n");
    const qtest::ProcessResult story = history({"--requirement", "R2"});
    EXPECT_EQ(story.out,
              "requirement R2: KO now, 1 flips in the last 6 campaigns (OOKKKK), KO for 4 "
              "campaigns since #3 (2026-01-03T00:00:00Z, label \"r3\")\n"
              "#1  2026-01-01T00:00:00Z  r1  OK\n#2  2026-01-02T00:00:00Z  r2  OK\n"
              "#3  2026-01-03T00:00:00Z  r3  KO\n#4  2026-01-04T00:00:00Z  r4  KO\n"
              "#5  2026-01-05T00:00:00Z  r5  KO\n#6  2026-01-06T00:00:00Z  r6  KO\n");
    const qtest::ProcessResult test_story = history({"--test", "Suite/s/t3", "--json"});
    EXPECT_NE(test_story.out.find("\"strip\": \"OOOOKO\""), std::string::npos) << test_story.out;
    EXPECT_EQ(history({"--requirement", "R9"}).exit_status, 1);

    // Pruned to the last three, what is kept reads the same.
    EXPECT_EQ(history({"--keep", "3"}).out,
              "Removed 3 campaigns of stream \"default\", kept the last 3\n");
    EXPECT_EQ(history({"--requirement", "R2"}).out,
              "requirement R2: KO now, 0 flips in the last 3 campaigns (KKK), KO for 3 "
              "campaigns since #4 (2026-01-04T00:00:00Z, label \"r4\")\n"
              "#4  2026-01-04T00:00:00Z  r4  KO\n#5  2026-01-05T00:00:00Z  r5  KO\n"
              "#6  2026-01-06T00:00:00Z  r6  KO\n");
}

// The page of the series' last campaign: the trend's six campaigns, and
// each row's strip, flips and age as the summary above gives them.
TEST_F(History, ThePageShowsTheSeriesTrendStripsAndAges) {
    for (int i = 1; i <= 5; ++i) {
        ASSERT_EQ(record(i).err, "");
    }
    ASSERT_EQ(record(6, {"--html", "page.html", "--pages", "pages"}).err, "");
    const std::string html = qtest::read_file(file("page.html"));
    const auto part = [&](const std::string& start, const std::string& end) {
        const std::size_t at = html.find(start);
        return at == std::string::npos ? std::string() : html.substr(at, html.find(end, at) - at);
    };
    const std::string ok_line = part("<polyline class=\"t-ok\" points=\"", "/>");
    EXPECT_EQ(qtest::count(ok_line, ","), 6u) << ok_line;
    EXPECT_EQ(qtest::count(html, "<rect class=\"hit\""), 6u);
    for (const char* point : {"#1 2026-01-01 r1: 3 OK, 0 KO, 0 not verified",
                              "#4 2026-01-04 r4: 1 OK, 2 KO, 0 not verified",
                              "#6 2026-01-06 r6: 1 OK, 2 KO, 0 not verified"}) {
        EXPECT_NE(html.find(point), std::string::npos) << point;
    }
    const std::string strip_title =
        "<span class=\"strip\" title=\"The last 6 verdicts, oldest first: O OK, K KO, N not "
        "verified, - absent\">";
    EXPECT_NE(part("id=\"req-R2\"", "</div></div>\n")
                  .find("<div class=\"hist\">" + strip_title +
                        "<span class=\"v-O\">OO</span><span class=\"v-K\">KKKK</span></span>"
                        "<span>1 flip</span><span class=\"since\">KO since <span "
                        "title=\"2026-01-03T00:00:00Z\">#3, 2026-01-03, r3</span> (4 "
                        "campaigns)</span></div>"),
              std::string::npos)
        << html;
    const std::string r1 = part("id=\"req-R1\"", "</div></div>\n");
    EXPECT_NE(r1.find("<span class=\"v-O\">O</span><span class=\"v-K\">K</span><span "
                      "class=\"v-O\">O</span><span class=\"v-K\">K</span><span "
                      "class=\"v-O\">O</span><span class=\"v-K\">K</span></span><span>5 "
                      "flips</span><span class=\"flaky\">flaky</span><span class=\"since\">KO "
                      "since <span title=\"2026-01-06T00:00:00Z\">#6, 2026-01-06, r6</span> (1 "
                      "campaign)"),
              std::string::npos)
        << r1;
    EXPECT_NE(part("id=\"test-Suite/s/t2\"", "</div></div>\n")
                  .find("KO since <span "
                        "title=\"2026-01-03T00:00:00Z\">#3"),
              std::string::npos);
    // The lists: a KO test links to its row, a fixed one has none.
    EXPECT_NE(part("<div id=\"newly-failing\">", "</div>")
                  .find("<h3>Newly failing (2)</h3><ul><li><a class=\"id\" href=\"#req-R1\">R1</a>"
                        "</li><li><a href=\"#test-Suite/s/t1\">Suite"),
              std::string::npos);
    EXPECT_NE(
        part("<div id=\"fixed\">", "</ul>").find("<li>Suite \xE2\x80\xBA s \xE2\x80\xBA t3</li>"),
        std::string::npos);
}

// The page lists reports in natural order ("r9" before "r10"), not in the
// order they were read: each failing test still shows its own age.
TEST_F(History, EachFailingTestShowsItsOwnAgeWhateverTheReportOrder) {
    const auto write = [&](const char* x, const char* y) {
        qtest::write_file(file("a.req.xml"), report_xml("r10", "OK", {{"x", x, ""}}));
        qtest::write_file(file("b.req.xml"), report_xml("r9", "OK", {{"y", y, ""}}));
    };
    write("KO", "OK");
    ASSERT_EQ(ctest::run_campaign_tool({"a.req.xml", "b.req.xml", "--history", target}, dir.path(),
                                       env_at(1))
                  .err,
              "");
    write("KO", "KO");
    ASSERT_EQ(ctest::run_campaign_tool(
                  {"a.req.xml", "b.req.xml", "--history", target, "--html", "page.html"},
                  dir.path(), env_at(2))
                  .err,
              "");
    const std::string html = qtest::read_file(file("page.html"));
    const auto row = [&](const std::string& id) {
        const std::size_t at = html.find("id=\"" + id + "\"");
        return at == std::string::npos ? std::string()
                                       : html.substr(at, html.find("</div></div>\n", at) - at);
    };
    EXPECT_LT(html.find("id=\"test-r9/s/y\""), html.find("id=\"test-r10/s/x\""));
    EXPECT_NE(row("test-r10/s/x").find("KO since <span title=\"2026-01-01T00:00:00Z\">#1"),
              std::string::npos)
        << row("test-r10/s/x");
    EXPECT_NE(row("test-r9/s/y").find("KO since <span title=\"2026-01-02T00:00:00Z\">#2"),
              std::string::npos)
        << row("test-r9/s/y");
}

// The history speaks French as the campaign's other messages do.
TEST_F(History, MessagesAreTranslated) {
    if (!qtest::locale_available("fr_FR.UTF-8")) {
        GTEST_SKIP() << "locale fr_FR.UTF-8 is not generated on this machine";
    }
    ASSERT_EQ(record(1).exit_status, 0);
    write_campaign(2);
    qtest::Environment env = env_at(2);
    env["LC_ALL"] = "fr_FR.UTF-8";
    const auto run = [&](const std::vector<std::string>& args) {
        return ctest::run_campaign_tool(args, dir.path(), env);
    };
    const std::string summary = run({"s.req.xml", "--history", "h.db", "--label", "r2"}).out;
    EXPECT_EQ(summary.substr(summary.find("Historique")),
              "Historique : campagne #2 (2026-01-02T00:00:00Z, étiquette « r2 ») du "
              "flux « default » : 2 en échec depuis peu, 0 toujours en échec, 0 "
              "instables, 0 corrigés\n"
              "En échec depuis peu : exigence R1\n"
              "En échec depuis peu : test Suite / s / t1\n");
    EXPECT_EQ(run({"history", "h.db", "--requirement", "R1"}).out,
              "exigence R1 : KO maintenant, 1 bascules dans les 2 dernières campagnes (OK), KO "
              "depuis 1 campagnes, depuis #2 (2026-01-02T00:00:00Z, étiquette « r2 "
              "»)\n#1  2026-01-01T00:00:00Z  r1  OK\n#2  2026-01-02T00:00:00Z  r2  KO\n");
    EXPECT_EQ(run({"history", "h.db", "--keep", "0"}).err,
              "quillon-campaign history : --keep attend un nombre de campagnes à partir de 1, "
              "et non « 0 » (voir --help)\n");
    EXPECT_EQ(run({"history", "h.db", "--keep", "1", "--test", "Suite/s/t1"}).err,
              "quillon-campaign history : --requirement, --test et --keep s'emploient seuls (voir "
              "--help)\n");
}

// A campaign in which nothing changed adds only its own row and provenance,
// and a failure older than the last 20 campaigns keeps its age.
TEST_F(History, AnUnchangedCampaignAddsLittle) {
    // The database's own size, its write-ahead log copied back into it.
    const auto size = [&] {
        Database db;
        DbFailure failure;
        QString error;
        EXPECT_TRUE(open_database(file("h.db"), false, &db, &failure, &error));
        EXPECT_TRUE(db_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", {}, nullptr, &error));
        return std::filesystem::file_size(file("h.db"));
    };
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(record(3).exit_status, 1);
    }
    const auto before = size();
    for (int i = 0; i < 10; ++i) {
        record(3);
    }
    EXPECT_LT(size() - before, 10u * 8192u);
    const std::string out = record(3).out;
    EXPECT_NE(out.find("Still failing: requirement R2, KO for 23 campaigns, since #1 "
                       "(2026-01-03T00:00:00Z, label \"r3\")\n"),
              std::string::npos)
        << out;
}

// An item that changes late in the window showed, until then, the verdict
// it had before the window began.
TEST_P(HistoryOn, AChangeLateInTheWindowKeepsWhatCameBefore) {
    for (int i = 0; i < 21; ++i) {
        ASSERT_EQ(record(1).err, "");
    }
    record(2, {"--json", "last.json"});
    const std::string json = qtest::read_file(file("last.json"));
    EXPECT_NE(json.find("\"strip\":\"OOOOOOOOOOOOOOOOOOOK\""), std::string::npos) << json;
}

// The changes since the previous campaign are those its --json file gives
// as a --baseline: regressions, fixes, what appeared (KO or not verified
// before) and what disappeared.
TEST_F(History, ThePreviousCampaignIsTheBaseline) {
    qtest::write_file(file("reqs.txt"), "R1\nR2\nR3\nR5\n");
    qtest::write_file(
        file("s.req.xml"),
        report_xml("Suite", "OK", {{"t1", "OK", "R1"}, {"t2", "OK", "R2"}, {"t3", "KO", "R3"}}));
    ASSERT_EQ(ctest::run_campaign_tool({"s.req.xml", "--requirements", "reqs.txt", "--history",
                                        "h.db", "--json", "a.json"},
                                       dir.path())
                  .err,
              "");
    qtest::write_file(
        file("s.req.xml"),
        report_xml(
            "Suite", "OK",
            {{"t1", "KO", "R1"}, {"t3", "OK", "R3"}, {"t4", "KO", "R4"}, {"t5", "OK", "R5"}}));
    const qtest::ProcessResult from_history = ctest::run_campaign_tool(
        {"s.req.xml", "--requirements", "reqs.txt", "--history", "h.db", "--json", "h.json"},
        dir.path());
    const qtest::ProcessResult from_file = ctest::run_campaign_tool(
        {"s.req.xml", "--requirements", "reqs.txt", "--baseline", "a.json", "--json", "b.json"},
        dir.path());
    EXPECT_EQ(from_history.exit_status, from_file.exit_status);
    EXPECT_EQ(from_history.out.substr(0, from_history.out.find("History:")), from_file.out);
    // The same summary, but for what the history adds and the provenance.
    const auto summary = [&](const char* name) {
        QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromStdString(qtest::read_file(file(name))))
                .object();
        for (const char* member : {"generated", "command_line", "baseline"}) {
            json.remove(QLatin1String(member));
        }
        return json;
    };
    QJsonObject with_history = summary("h.json");
    EXPECT_EQ(with_history.take(QStringLiteral("history"))[QStringLiteral("stream")].toString(),
              QStringLiteral("default"));
    EXPECT_EQ(with_history, summary("b.json"));
    EXPECT_NE(from_file.out.find("requirements 2 regressed, 1 fixed, 2 appeared, 1 disappeared"),
              std::string::npos)
        << from_file.out;
}

TEST_F(History, StreamsKeepTheirOwnBaseline) {
    ASSERT_EQ(record(1, {"--stream", "board-a"}).exit_status, 0);
    // board-b's first campaign has no baseline: t1 KO is KO, not a regression.
    EXPECT_EQ(record(2, {"--stream", "board-b"}).exit_status, 1);
    EXPECT_EQ(record(2, {"--stream", "board-a"}).exit_status, 2);
}

// Two CI jobs recording at the same moment: both succeed, nothing is lost.
TEST_P(HistoryOn, ConcurrentRecordingsAreAllKept) {
    write_campaign(1);
    for (int round = 0; round < 20; ++round) {
        QProcess a;
        QProcess b;
        for (QProcess* p : {&a, &b}) {
            p->setWorkingDirectory(QString::fromStdString(dir.path()));
            p->start(QStringLiteral(QUILLON_CAMPAIGN_BINARY),
                     {QStringLiteral("s.req.xml"), QStringLiteral("--history"),
                      QString::fromStdString(target), QStringLiteral("--quiet")});
        }
        for (QProcess* p : {&a, &b}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
    }
    const std::string list = history({}).out;
    EXPECT_EQ(history({}).err, "");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 40);
    EXPECT_NE(list.find("#40 "), std::string::npos);
}

// Killed at its first write to the database, inside the transaction.
TEST_F(History, AKilledRecordingLeavesTheDatabaseAsBefore) {
    const qtest::Environment env = qtest::default_tool_environment();
    if (qtest::run_process("/usr/bin/strace", {"-o", "/dev/null", "/bin/true"}, env, dir.path())
            .exit_status != 0) {
        GTEST_SKIP() << "strace cannot run here (scripts/setup.sh --tests installs it)";
    }
    ASSERT_EQ(record(1).exit_status, 0);
    const std::string before = history({"--json"}).out;
    for (const char* when : {"1", "2", "3"}) {
        write_campaign(2);
        const qtest::ProcessResult killed =
            qtest::run_process("/usr/bin/strace",
                               {"-f", "-o", "/dev/null", "-e",
                                std::string("inject=pwrite64:signal=SIGKILL:when=") + when,
                                QUILLON_CAMPAIGN_BINARY, "s.req.xml", "--history", "h.db"},
                               env, dir.path());
        EXPECT_EQ(killed.exit_status, -1) << when;
        EXPECT_EQ(history({"--json"}).out, before) << when;
    }
    EXPECT_EQ(record(2).exit_status, 2);
    EXPECT_NE(history({}).out.find("#2 "), std::string::npos);
}

// Each is refused with one line and status 3, the file left as it was, and
// the other outputs still written.
TEST_F(History, ADatabaseNotOursIsRefusedUntouched) {
    qtest::write_file(file("text.db"), "not a database at all, just some text\n");
    {
        Database db;
        DbFailure failure;
        QString error;
        ASSERT_TRUE(open_database(file("other.db"), true, &db, &failure, &error));
        ASSERT_TRUE(db_exec(db, "CREATE TABLE accounts (id INTEGER, name TEXT)", &error));
    }
    ASSERT_EQ(record(1, {"--history", "newer.db"}).exit_status, 0);
    {
        Database db;
        DbFailure failure;
        QString error;
        ASSERT_TRUE(open_database(file("newer.db"), false, &db, &failure, &error));
        ASSERT_TRUE(db_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", {}, nullptr, &error));
        ASSERT_TRUE(
            db_exec(db, "UPDATE history_meta SET value = '99' WHERE key = 'schema'", &error));
    }
    const struct {
        const char* db;
        const char* line;
    } cases[] = {
        {"text.db", "text.db: not a quillon-campaign history: file is not a database\n"},
        {"other.db", "other.db: not a quillon-campaign history: it holds other tables\n"},
        {"newer.db", "newer.db: the history has schema version 99, newer than this program's 1\n"},
    };
    write_campaign(1);
    for (const auto& c : cases) {
        const std::string bytes = qtest::read_file(file(c.db));
        const qtest::ProcessResult r = ctest::run_campaign_tool(
            {"s.req.xml", "--history", c.db, "--json", "out.json"}, dir.path());
        EXPECT_EQ(r.exit_status, 3) << c.db;
        EXPECT_EQ(r.err, c.line);
        EXPECT_EQ(qtest::read_file(file(c.db)), bytes) << c.db;
        EXPECT_TRUE(qtest::file_exists(file("out.json"))) << c.db;
        std::filesystem::remove(file("out.json"));
        const qtest::ProcessResult query = ctest::run_campaign_tool({"history", c.db}, dir.path());
        EXPECT_EQ(query.exit_status, 3) << c.db;
        EXPECT_EQ(query.err, c.line);
    }
}

TEST_F(History, TheHistoryCommandRefusesAWrongCommandLine) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"history"}, "quillon-campaign history: give one database (see --help)\n"},
        {{"history", "a.db", "b.db"}, "quillon-campaign history: give one database (see --help)\n"},
        {{"history", "a.db", "--keep", "0"},
         "quillon-campaign history: --keep needs a number of campaigns from 1, not \"0\" (see "
         "--help)\n"},
        {{"history", "a.db", "--requirement", "R1", "--test", "S/s/t"},
         "quillon-campaign history: --requirement, --test and --keep go alone (see --help)\n"},
    };
    for (const auto& c : cases) {
        const qtest::ProcessResult r = ctest::run_campaign_tool(c.args, dir.path());
        EXPECT_EQ(r.exit_status, 4);
        EXPECT_EQ(r.err, c.line);
        EXPECT_FALSE(qtest::file_exists(file("a.db")));
    }
}

// An unreachable server and a refused password: one line, status 5, the
// outputs written all the same.
TEST_F(History, AServerThatCannotBeUsedGivesStatusFive) {
    if (!server().running()) {
        GTEST_SKIP() << server().why();
    }
    const int closed = ctest::PostgresServer::free_port();
    const std::string wrong =
        "postgresql://quillon:wrong@127.0.0.1:" + std::to_string(server().port()) + "/postgres";
    const struct {
        std::string url;
        std::string line;
    } cases[] = {
        {"postgresql://quillon:pw@127.0.0.1:" + std::to_string(closed) + "/postgres",
         "postgresql://quillon@127.0.0.1:" + std::to_string(closed) +
             "/postgres: cannot use the history database: connection to server at \"127.0.0.1\", "
             "port " +
             std::to_string(closed) + " failed: Connection refused\n"},
        {wrong, "postgresql://quillon@127.0.0.1:" + std::to_string(server().port()) +
                    "/postgres: cannot use the history database: connection to server at "
                    "\"127.0.0.1\", port " +
                    std::to_string(server().port()) +
                    " failed: FATAL:  password authentication failed for user \"quillon\"\n"},
    };
    write_campaign(1);
    for (const auto& c : cases) {
        const qtest::ProcessResult r = ctest::run_campaign_tool(
            {"s.req.xml", "--history", c.url, "--json", "out.json"}, dir.path());
        EXPECT_EQ(r.exit_status, 5);
        EXPECT_EQ(r.err, c.line);
        EXPECT_TRUE(qtest::file_exists(file("out.json")));
        std::filesystem::remove(file("out.json"));
    }
}

// The password comes from PGPASSWORD or ~/.pgpass, never the command line.
TEST_F(History, ThePasswordMayStayOffTheCommandLine) {
    if (!server().running()) {
        GTEST_SKIP() << server().why();
    }
    write_campaign(1);
    const std::string url = server().url("postgres", false);
    qtest::Environment env = qtest::default_tool_environment();
    env["PGPASSWORD"] = ctest::PostgresServer::kPassword;
    EXPECT_EQ(ctest::run_campaign_tool({"s.req.xml", "--history", url}, dir.path(), env).err, "");
    qtest::write_file(file(".pgpass"), "127.0.0.1:*:*:quillon:" +
                                           std::string(ctest::PostgresServer::kPassword) + "\n");
    std::filesystem::permissions(
        file(".pgpass"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    env.erase("PGPASSWORD");
    env["HOME"] = dir.path();
    EXPECT_EQ(ctest::run_campaign_tool({"s.req.xml", "--history", url}, dir.path(), env).err, "");
}

}  // namespace
