// Stores of results that are files of SQLite: what is stored of wheels and rails, what is refused, and what
// nobody can write.

#include <simulator/wheel_shape.h>
#include <tests/cli/stores.h>
#include <tests/support/random_data.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace KvMeasure;
using namespace TestSupport;

class Store : public StoreProgram {
protected:
    void SetUp() override {
        if (const std::string fault = faultOf("probe.db"); !fault.empty())
            GTEST_SKIP() << fault;
    }
};

/// The trend of a value in a store.
QJsonArray trendOf(const QJsonObject& results, const QString& name) {
    for (const QJsonValue each : results["values"].toArray()) {
        if (each.toObject()["name"] == name)
            return each.toObject()["trend"].toArray();
    }
    return {};
}

TEST_F(Store, APassIsStoredAsItIsReported) {
    ASSERT_EQ(run("simulate pass --wheelsets 2 --out train").code, 0);
    write("limits.csv", "symbol,minimum,maximum\nSh,20,28.7\nBR,130,140\nAR,1350,1370\nDV,,9\n");
    const Outcome pass =
        run("wheels pass train --no-pictures --limits limits.csv --vehicles 2 --json --store r.db "
            "--serial T7 --station gate --operator Ann");
    ASSERT_EQ(pass.code, 1) << pass.err;
    EXPECT_THAT(pass.err, HasSubstr("r.db: run 1: 7 parts stored"));
    const QJsonObject stored = run("results r.db --part T7 --station gate --json").json();
    const QJsonObject about = stored["runs"].toArray()[0].toObject();
    EXPECT_EQ(about["command"].toString(), "wheels pass");
    EXPECT_EQ(about["planName"].toString(), "limits.csv");
    const QJsonArray wheelsets = pass.json()["wheelsets"].toArray();
    int good = 0;
    for (const char* key : {"flangeHeight", "thicknessFromBack", "flangeSteepness", "heightDeviation",
                            "radius", "runningDiameter", "Sh", "qR", "rimWidth"}) {
        const QJsonArray trend = trendOf(stored, key);
        ASSERT_EQ(trend.size(), 4) << key;
        for (int i = 0; i < 4; ++i) {
            const QJsonObject is = trend[i].toObject();
            const QString side = i % 2 == 0 ? "left" : "right";
            const QJsonObject was = wheelsets[i / 2].toObject()[side].toObject();
            EXPECT_EQ(is["profile"].toString(), QString("wheelset %1 ").arg(i / 2 + 1) + side);
            EXPECT_EQ(is["z"], wheelsets[i / 2].toObject()["travel"]);
            EXPECT_EQ(is["value"], was[key]) << key;
            EXPECT_EQ(is["U"], was["uncertainties"].toObject()[key].toObject()["U"]) << key;
            EXPECT_EQ(is["value"].isNull(), !is["reason"].toString().isEmpty()) << key;
            if (qstrcmp(key, "Sh") == 0) {
                EXPECT_EQ(is["verdict"], was["limits"].toArray()[0].toObject()["verdict"]);
                good += is["verdict"] == "good" ? 1 : 0;
            }
        }
    }
    EXPECT_TRUE(good > 0 && good < 4) << good;
    for (const char* key : {"backToBack", "frontToFront"})
        EXPECT_EQ(trendOf(stored, key)[1].toObject()["value"], wheelsets[1].toObject()[key]) << key;
    EXPECT_EQ(trendOf(stored, "vehicleDiameterDifference")[0].toObject()["profile"].toString(), "vehicle 1");
    for (const QJsonValue each : stored["values"].toArray()) {
        const QJsonObject value = each.toObject();
        const QString name = value["name"].toString();
        if (QStringList{"Sh", "vehicleDiameterDifference", "radius"}.contains(name)) {
            EXPECT_EQ(value["worst"].toArray().isEmpty(), name == "radius") << name.toStdString();
        }
    }
    int judged = 0;
    for (const QString& row : QString::fromStdString(run("results r.db --csv").out).split('\n')) {
        if (!row.contains(",Sh,mm,"))
            continue;
        const QStringList limits = row.section(",Sh,mm,", 1).split(',').mid(2, 3);
        EXPECT_EQ(limits, (QStringList{"", "20", "28.7"})) << "no nominal";
        ++judged;
    }
    EXPECT_EQ(judged, 4);
    EXPECT_EQ(about["good"].toInt(), 3);  // wheelsets and vehicle: no wheel shows its rim

    EXPECT_EQ(run("wheels parameters train --store r.db").code, 0);
    EXPECT_EQ(trendOf(run("results r.db --run 2 --json").json(), "radius").size(), 4);
    expectRefused("wheels distances train --store r.db", "unknown option \"--store\"");
    expectRefused("wheels pass train --station gate", "--store");
    expectRefused("wheels pass train --no-pictures --store limits.csv --limits limits.csv", "limits.csv");
}

TEST_F(Store, SectionsAreStoredAsTheyAreReported) {
    QByteArray wheel, rail;
    for (double y = 0; y <= 130; y += 0.1)
        wheel += QByteArray::number(y) + ',' + QByteArray::number(Simulator::s1002Height(y), 'f', 6) + '\n';
    for (double x = -36; x <= 36; x += 0.2)
        rail += QByteArray::number(x) + ',' + QByteArray::number(-x * x / 600, 'f', 6) + '\n';
    write("a.csv", wheel);
    write("b.csv", wheel);
    write("rail.csv", rail);
    write("bad.csv", "nothing\n");
    for (const char* words : {"wheels parameters a.csv bad.csv b.csv", "rails parameters rail.csv"}) {
        const Outcome told = run(QString("%1 --json --store r.db").arg(words).split(' '));
        const QJsonObject stored = run("results r.db --json").json();
        const QJsonArray sections = told.json()["sections"].toArray();
        const QJsonObject about = stored["runs"].toArray().last().toObject();
        EXPECT_EQ(about["command"].toString(), QString(words).section(' ', 0, 1));
        EXPECT_EQ(about["parts"].toInt(), QString(words).count(".csv"));
        EXPECT_EQ(about["unread"].toInt(), QString(words).count("bad"));
        int compared = 0;
        for (const char* key : {"Sh", "flangeHeight", "treadSlope", "headWidth", "crownRadius", "W1"}) {
            if (!sections[0].toObject().contains(key))
                continue;
            const QJsonArray trend = trendOf(stored, key);
            ASSERT_EQ(trend.size(), sections.size()) << key;
            for (int i = 0; i < int(trend.size()); ++i) {
                const QJsonObject is = trend[i].toObject();
                EXPECT_EQ(is["value"], sections[i].toObject()[key]) << key;
                EXPECT_EQ(is["profile"], sections[i].toObject()["file"]);
                EXPECT_EQ(is["value"].isNull(), !is["reason"].toString().isEmpty()) << key;
                ++compared;
            }
        }
        EXPECT_GE(compared, 3);
    }
}

TEST(StoreNames, HaveNoPasswordAndWrongOnesAreNotRepeated) {
    const struct {
        const char *url, *name;  // null: refused
    } rows[] = {{"postgresql://", "postgresql:///"},
                {"postgres://host", "postgresql://host/"},
                {"postgresql://ann:secret@host:5433/r", "postgresql://ann@host:5433/r"},
                {"postgresql://ann:se:cr@et@host/r", "postgresql://ann@host/r"},
                {"postgresql://a%40b:secret@[::1]:5433,other:5434/r%2F1",
                 "postgresql://a%40b@[::1]:5433,other:5434/r%2F1"},
                {"postgresql://:secret@/r?host=/run/pg&port=5433&sslmode=require",
                 "postgresql:///r?host=/run/pg&port=5433"},
                {"postgresql:///r?user=ann&password=secret&dbname=q&sslpassword=secret", "postgresql:///r"},
                {"r.db", "r.db"},
                {"postgresql.db", "postgresql.db"},
                {"postgresql:ann:secret@host/r", nullptr},
                {"postgresql://ann:sec/ret@host/r", nullptr},
                {"postgresql://ann:1/secret@host", nullptr},
                {"postgresql://ann:sec?ret@host/r", nullptr},
                {"postgresql://ann:1?secret=2@host/r", nullptr},
                {"postgresql://ann:sec%ret@host/r", nullptr},
                {"postgresql://ann:secret%00@host/r", nullptr},
                {"postgresql:///r?port=5433", "postgresql:///r?port=5433"},
                {"postgresql://ann:secret@host:99999/r", nullptr},
                {"postgresql://ann:secret@host:0/r", nullptr},
                {"postgresql://ann:secret%4@host/r", nullptr},
                {"postgresql://ann:secret@host/r?sslmode", nullptr},
                {"postgresql://ann:secret@[::1/r", nullptr},
                {"postgresql://ann:secret@host/r?sslmode=a;secret", nullptr}};
    for (const auto& row : rows) {
        if (row.name != nullptr) {
            EXPECT_EQ(storeName(row.url).toStdString(), row.name);
            continue;
        }
        const std::string text = textOf(errorOf([&] { storeName(row.url); }));
        EXPECT_THAT(text, HasSubstr("expected postgresql://user@host:port/database")) << row.url;
        EXPECT_THAT(text, Not(testing::ContainsRegex("sec|ret@|ann"))) << row.url;
    }
}

TEST_F(Store, WhatIsNoStoreIsRefusedAndUntouched) {
    addMany("s.db", 200, [](int) {});
    const QByteArray whole = read("s.db");
    const auto with = [&](int at, char byte) {
        QByteArray bytes = whole;
        bytes[at] = byte;
        return bytes;
    };
    QByteArray changed = whole;
    changed.replace("results are only added", "results may be changed");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } files[] = {{"text", QByteArray(5000, 'x'), "is no results store"},
                 {"newer", with(63, 2), "was made by a newer version"},
                 {"foreign", with(71, 0), "is a database of another program"},
                 {"tables", changed, "its tables were changed"},
                 {"head", whole.left(100), "damaged or cut"},
                 {"pages", whole.left(whole.size() / 4096 / 2 * 4096), "damaged or cut"},
                 {"tail", whole.left(whole.size() - 10), "damaged or cut"}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        write("f.db", file.bytes);
        for (const auto access : {ResultsStore::Access::Read, ResultsStore::Access::Add})
            EXPECT_THAT(textOf(errorOf([&] { ResultsStore("f.db", access); })), HasSubstr(file.reason));
        EXPECT_EQ(read("f.db"), file.bytes);
    }
    for (const char* place : {"p1.csv", "gone/s.db"})
        expectRefused(
            {"measure", "p1.csv", "--region", "R=all", "--measure", "t = mean in R", "--store", place},
            place);
    expectRefused("results gone.db", "gone.db: no such file");
    EXPECT_EQ(read("gone.db"), "none");
    write("empty.db", "");
    expectRefused("results empty.db", "empty.db: is empty");
    expectRefused("results .", "is a directory");
    TestSupport::Draws draws(20);
    for (int i = 0; i < 200; ++i) {  // it ends, one way or the other
        QByteArray bytes = whole;
        for (int k = 0; k < 20; ++k)
            bytes[draws.integer(0, int(whole.size()) - 1)] = char(draws.integer(0, 255));
        write("d.db", bytes);
        try {
            ResultsStore store("d.db", ResultsStore::Access::Read);
            int runs = int(store.runs().size());
            store.forEachValue({}, [&](const StoredValue& value) { runs += value.value > 0 ? 1 : 0; });
        } catch (const Error& error) {
            EXPECT_EQ(error.file(), "d.db");
        }
    }
}

TEST_F(Store, PlacesThatTakeNothingSaySo) {
    addMany("s.db", 2, [](int) {});
    ResultsStore reader("s.db", ResultsStore::Access::Read);
    reader.forEachValue({}, [&](const StoredValue&) {
        const auto add = [] {
            ResultsStore writer("s.db", ResultsStore::Access::Add, 0.05);
            writer.beginRun(aboutRun());
        };
        EXPECT_THAT(textOf(errorOf(add)),
                    HasSubstr("s.db: is locked: another program holds it for more than 0.05 s"));
    });
    EXPECT_THAT(textOf(errorOf([&] { reader.beginRun(aboutRun()); })), HasSubstr("read-only"));
    EXPECT_THAT(textOf(errorOf([] { ResultsStore("/proc/s.db", ResultsStore::Access::Add); })),
                HasSubstr("cannot be opened"));

    const pid_t full = inProcess([] {  // no file may grow
        ::signal(SIGXFSZ, SIG_IGN);
        ResultsStore store("s.db", ResultsStore::Access::Add);
        const qint64 run = store.beginRun(aboutRun());
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<StoredPart> parts(1, partOf(0));
        return textOf(errorOf([&] {
                   store.addParts(run, parts);
               })).find("what was stored before is not affected") == std::string::npos;
    });
    EXPECT_EQ(codeOf(full), 0);
    EXPECT_EQ(recordsOf("s.db", 1).size(), 2U);

    ::chmod("s.db", 0444);
    ::chmod(".", 0555);
    const pid_t other = inProcess([] {
        if (::geteuid() == 0 && ::seteuid(65534) != 0)
            return 0;
        return int(textOf(errorOf([] {
                       ResultsStore("s.db", ResultsStore::Access::Add).beginRun(aboutRun());
                   })).find("read-only") == std::string::npos ||
                   recordsOf("s.db", 1).size() != 2);
    });
    EXPECT_EQ(codeOf(other), 0);
    ::chmod(".", 0700);
}

}  // namespace
