// URLs are those that PostgreSQL's own programs take:
// postgresql://user:password@host:port/database?key=value, several hosts by commas, each part in percent
// encoding, and what is left out as its library has it (PGHOST, PGPASSWORD, ~/.pgpass and the like). Of a URL
// that is refused nothing is repeated: any part of it may belong to a password that was not encoded.

#include <kvmeasure/report/store_place_p.h>

#include <kvmeasure/base/error.h>
#include <kvmeasure/base/filled_in.h>
#include <kvmeasure/base/output_file.h>
#include <kvmeasure/report/results_store.h>

#include <QtCore/QFileInfo>

#include <algorithm>

namespace KvMeasure {

namespace Internal {

namespace {

const char* const kSchemes[] = {"postgresql:", "postgres:"};

/// Options of the connection that a URL may have.
const QStringList kOptions{
    "application_name", "channel_binding", "connect_timeout", "gssencmode",       "keepalives_idle",
    "options",          "passfile",        "sslcert",         "sslcrl",           "sslkey",
    "sslmode",          "sslrootcert",     "sslpassword",     "tcp_user_timeout", "target_session_attrs"};

[[noreturn]] void refuseUrl(const QString& what) {
    throw Error("postgresql://...: " + what +
                "; expected postgresql://user@host:port/database, with @ : / ? % within a name or password "
                "written as %40 %3A %2F %3F %25");
}

QString decoded(const QString& text) {
    constexpr int kDigits = 2, kHexadecimal = 16;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const QString digits = text.mid(i + 1, kDigits);
        if (text[i] == '%' && (digits.size() < kDigits || digits.toInt(nullptr, kHexadecimal) == 0))
            refuseUrl("a % is not followed by the two digits of a character");
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

/// An option of a connection, as its library reads it. Qt takes each semicolon for a blank.
QString optionText(const QString& key, QString value) {
    if (value.contains(';'))
        refuseUrl(key + " must have no semicolon");
    value.replace('\\', "\\\\").replace('\'', "\\'");
    return key + "='" + value + "' ";
}

/// A URL behind its scheme, cut where its parts end; none is decoded.
struct UrlParts {
    QString user, password, hosts, database, options;

    explicit UrlParts(const QString& text) {
        options = text.section('?', 1);
        const QString place = text.section('?', 0, 0);
        database = place.section('/', 1);
        if (database.contains('/') || database.contains('@'))
            refuseUrl("the name of the database has a / or @");
        const QString authority = place.section('/', 0, 0);
        hosts = authority.section('@', -1);
        const QString login = authority.left(qMax(0, static_cast<int>(authority.size() - hosts.size()) - 1));
        user = login.section(':', 0, 0);
        password = login.section(':', 1);
    }
};

/// "a:1,[::1]:2" as hosts and ports, each by commas; ports are left out where none is given.
void readHosts(const QString& text, QStringList& hosts, QStringList& ports) {
    for (const QString& each : text.split(',')) {
        const bool isBracketed = each.startsWith('[');
        if (isBracketed != each.contains(']'))
            refuseUrl("a host has only one of [ and ]");
        const QString rest = isBracketed ? each.section(']', 1) : each;
        hosts.append(decoded(isBracketed ? each.section(']', 0, 0).mid(1) : each.section(':', 0, 0)));
        const QString port = rest.section(':', 1);
        constexpr int kMostPort = 65'535;
        bool isPort = true;
        const int number = port.isEmpty() ? 1 : port.toInt(&isPort);
        if (!isPort || number < 1 || number > kMostPort)
            refuseUrl("a port is no number from 1 to 65535");
        ports.append(port);
    }
    if (std::all_of(ports.begin(), ports.end(), [](const QString& port) { return port.isEmpty(); }))
        ports.clear();
}

StorePlace serverPlace(const QString& url, int waitMilliseconds) {
    const QString rest = url.mid(url.indexOf(':') + 1);
    if (!rest.startsWith("//"))
        refuseUrl("the // is missing");
    const UrlParts parts(rest.mid(2));
    StorePlace place;
    place.isServer = true;
    place.sql.driver = "QPSQL";
    place.sql.user = decoded(parts.user);
    place.sql.password = decoded(parts.password);
    place.sql.database = decoded(parts.database);
    QStringList hosts, ports;
    readHosts(parts.hosts, hosts, ports);
    constexpr int kLeastWait = 2, kSecond = 1000;  // s, ms
    place.sql.options =
        filledIn("connect_timeout=%1 tcp_user_timeout=%2 keepalives_idle=30 keepalives_interval=10 "
                 "keepalives_count=3 fallback_application_name=kvmeasure ",
                 qMax(kLeastWait, waitMilliseconds / kSecond), qMax(kLeastWait * kSecond, waitMilliseconds));
    QString shownHost;
    for (const QString& option : parts.options.split('&')) {
        if (parts.options.isEmpty())
            break;
        const QString key = option.section('=', 0, 0), written = option.section('=', 1);
        if (key == "host") {
            hosts = QStringList{decoded(written)};
            shownHost = "?host=" + written;
        } else if (key == "port") {
            ports = QStringList{decoded(written)};
            shownHost += (shownHost.isEmpty() ? "?port=" : "&port=") + written;
        } else if (key == "user") {
            place.sql.user = decoded(written);
        } else if (key == "password") {
            place.sql.password = decoded(written);
        } else if (key == "dbname") {
            place.sql.database = decoded(written);
        } else if (kOptions.contains(key) && option.contains('=')) {
            place.sql.options += optionText(key, decoded(written));
        } else {
            refuseUrl("an option behind the ? is none that is known here");
        }
    }
    place.sql.host = hosts.join(',');
    if (!ports.isEmpty())
        place.sql.options += optionText("port", ports.join(','));
    place.name = "postgresql://" + (parts.user.isEmpty() ? QString() : parts.user + '@') + parts.hosts + '/' +
                 parts.database + shownHost;
    return place;
}

/// Refuses what SQLite would make a file of, or misunderstand.
StorePlace filePlace(const QString& path, bool isWritten, int waitMilliseconds) {
    const QFileInfo file(path);
    const auto refuse = [&](const char* reason) { throw Error(filledIn(reason, path)).inFile(path); };
    if (path.isEmpty())
        throw Error("a results store needs a name");
    if (file.isDir())
        refuse("%1: is a directory");
    if (file.exists() && !file.isFile())
        refuse("%1: is no regular file");
    if (!file.exists() && !isWritten)
        refuse("%1: no such file");
    if (!QFileInfo(file.absolutePath()).isDir())
        refuse("%1: its folder is not there");
    if (file.exists() && !file.isReadable())
        refuse("%1: may not be read");
    StorePlace place;
    place.name = path;
    place.sql.driver = "QSQLITE";
    place.sql.database = placeOf(path);
    place.sql.options = QString("QSQLITE_BUSY_TIMEOUT=%1").arg(waitMilliseconds);
    return place;
}

}  // namespace

StorePlace storePlace(const QString& path, bool isWritten, int waitMilliseconds) {
    return isOnServer(path) ? serverPlace(path, waitMilliseconds)
                            : filePlace(path, isWritten, waitMilliseconds);
}

}  // namespace Internal

bool isOnServer(const QString& place) {
    return std::any_of(std::begin(Internal::kSchemes), std::end(Internal::kSchemes),
                       [&place](const char* scheme) { return place.startsWith(scheme); });
}

QString storeName(const QString& place) {
    return isOnServer(place) ? Internal::serverPlace(place, 0).name : place;
}

}  // namespace KvMeasure
