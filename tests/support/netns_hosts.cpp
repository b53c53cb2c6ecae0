// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/netns_hosts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace tolvarin::testing {

namespace {

// Each set of hosts of this process has names of its own, so that tests run side by side.
std::atomic<int> setsMade{0};

QString addressOf(int host) { return QStringLiteral("10.77.0.%1").arg(host + 1); }

// An ip that does not finish in time gives an empty list, the same as a namespace without
// processes.
QStringList pidsIn(const QString& name) {
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("pids"), name});
    if (!ip.waitForFinished(10000)) return {};
    return QString::fromUtf8(ip.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

QString NetnsHosts::hostName(int host) { return QStringLiteral("h%1").arg(host); }

// Short names such as h0 repeat from set to set; the prefix makes them unique on the machine. In
// process 1234 the first set's h0 becomes tv1234s0h0.
QString NetnsHosts::nameOf(const QString& part) const { return prefix_ + part; }

// Leaves the failed command line and its standard error in problem_, so that a step of the
// constructor can simply return. A later failure overwrites an earlier one.
bool NetnsHosts::run(const QStringList& arguments) {
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    if (ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit &&
        ip.exitCode() == 0) {
        return true;
    }
    problem_ = QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
               QString::fromUtf8(ip.readAllStandardError()).trimmed();
    return false;
}

// Builds a bridge in a namespace of its own, joins one namespace per host to it, then mounts the
// drives and writes the hostfile. A failed step returns with problem_ set and ready_ still false.
// The destructor runs after such a return too, so namespaces, etc folders and mounts are entered
// in their lists as they are made, and it clears up from those lists.
NetnsHosts::NetnsHosts(int count)
    : count_(count), prefix_(QStringLiteral("tv%1s%2").arg(getpid()).arg(setsMade++)) {
    if (geteuid() != 0) {
        problem_ = QStringLiteral("needs root for network namespaces");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        problem_ = QStringLiteral("needs ip and unshare");
        return;
    }
    const QString bridge = nameOf(QStringLiteral("br"));
    if (!run({QStringLiteral("netns"), QStringLiteral("add"), bridge})) return;
    namespaces_.push_back(bridge);
    if (!run({QStringLiteral("-n"), bridge, QStringLiteral("link"), QStringLiteral("add"),
              QStringLiteral("br0"), QStringLiteral("type"), QStringLiteral("bridge")}) ||
        !run({QStringLiteral("-n"), bridge, QStringLiteral("link"), QStringLiteral("set"),
              QStringLiteral("br0"), QStringLiteral("up")})) {
        return;
    }
    QByteArray hosts("127.0.0.1 localhost\n");
    QByteArray hostfile;
    for (int k = 0; k < count_; ++k) {
        hosts += (addressOf(k) + QLatin1Char(' ') + hostName(k) + QLatin1Char('\n')).toUtf8();
        hostfile += (hostName(k) + QStringLiteral(" slots=1\n")).toUtf8();
    }
    for (int k = 0; k < count_; ++k) {
        const QString host = nameOf(hostName(k));
        // The bridge's ends are numbered because they share one namespace; the hosts' ends can all
        // be called mpi0, as each is created directly in its host's namespace.
        const QString peer = QStringLiteral("v%1").arg(k);
        if (!run({QStringLiteral("netns"), QStringLiteral("add"), host})) return;
        namespaces_.push_back(host);
        if (!run({QStringLiteral("-n"), bridge, QStringLiteral("link"), QStringLiteral("add"), peer,
                  QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
                  QStringLiteral("name"), QStringLiteral("mpi0"), QStringLiteral("netns"), host}) ||
            !run({QStringLiteral("-n"), bridge, QStringLiteral("link"), QStringLiteral("set"), peer,
                  QStringLiteral("master"), QStringLiteral("br0"), QStringLiteral("up")}) ||
            !run({QStringLiteral("-n"), host, QStringLiteral("addr"), QStringLiteral("add"),
                  addressOf(k) + QStringLiteral("/24"), QStringLiteral("dev"),
                  QStringLiteral("mpi0")}) ||
            !run({QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"),
                  QStringLiteral("mpi0"), QStringLiteral("up")}) ||
            !run({QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"),
                  QStringLiteral("lo"), QStringLiteral("up")})) {
            return;
        }
        // `ip netns exec` lays the files of /etc/netns/NAME over those of /etc: the hosts find
        // each other by name.
        const QString etc = QStringLiteral("/etc/netns/") + host;
        if (!QDir().mkpath(etc)) {
            problem_ = QStringLiteral("cannot make ") + etc;
            return;
        }
        // Noted before the file is written, so that the folder is removed even when the write
        // fails.
        etcFolders_.push_back(etc);
        QFile hostsFile(etc + QStringLiteral("/hosts"));
        if (!hostsFile.open(QIODevice::WriteOnly) || hostsFile.write(hosts) != hosts.size()) {
            problem_ = QStringLiteral("cannot write ") + hostsFile.fileName();
            return;
        }
    }
    // One round more than there are hosts: with three, rounds 0 to 2 mount the drives and round 3
    // the shared folder.
    for (int k = 0; k <= count_; ++k) {
        const QString path = k < count_ ? drive(k) : shared();
        QDir().mkpath(path);
        drives_.push_back(std::make_unique<TmpfsMount>(path.toStdString(), "size=1g,nr_inodes=0"));
        if (!drives_.back()->mounted()) {
            problem_ = QStringLiteral("cannot mount a tmpfs on ") + path;
            return;
        }
    }
    // Has to follow the mounts: the folder lies below shared(), and one made earlier would be
    // hidden under the tmpfs.
    if (!QDir().mkpath(programFolder())) {
        problem_ = QStringLiteral("cannot make ") + programFolder();
        return;
    }
    QFile file(folder_.filePath(QStringLiteral("hosts")));
    if (!file.open(QIODevice::WriteOnly) || file.write(hostfile) != hostfile.size()) {
        problem_ = QStringLiteral("cannot write the hostfile");
        return;
    }
    ready_ = true;
}

NetnsHosts::~NetnsHosts() {
    // What still runs in the hosts (a job that hung, a daemon on a cut host) goes first.
    for (const QString& name : namespaces_) {
        for (const QString& pid : pidsIn(name)) ::kill(static_cast<pid_t>(pid.toLong()), SIGKILL);
    }
    // Killed processes take a moment to disappear. The wait is bounded, 100 pauses of 50 ms or
    // about five seconds plus the time of the ip calls, and the cleanup then goes on regardless.
    for (int tries = 0; tries < 100; ++tries) {
        bool left = false;
        for (const QString& name : namespaces_) left = left || !pidsIn(name).isEmpty();
        if (!left) break;
        QThread::msleep(50);
    }
    // Deleting takes away only the name; a namespace lives on while a process is in it, which is
    // why the processes go first.
    for (const QString& name : namespaces_)
        run({QStringLiteral("netns"), QStringLiteral("del"), name});
    for (const QString& etc : etcFolders_) QDir(etc).removeRecursively();
    // Cleared here so that the mounts go after the processes that may hold files on them, and
    // while folder_, which contains their mount points, still exists.
    drives_.clear();
}

QString NetnsHosts::drive(int host) const { return folder_.filePath(hostName(host)); }

QString NetnsHosts::shared() const { return folder_.filePath(QStringLiteral("shared")); }

QString NetnsHosts::programFolder() const { return shared() + QStringLiteral("/program"); }

QStringList NetnsHosts::inHost(int host, const QStringList& command) const {
    // sh receives the host's name as $0 and the command as $@, so the arguments arrive as given,
    // without a second round of quoting. unshare --uts confines the changed hostname to this
    // command, and exec puts the program in the shell's place, so its exit code is the one
    // returned.
    return QStringList{QStringLiteral("ip"),
                       QStringLiteral("netns"),
                       QStringLiteral("exec"),
                       nameOf(hostName(host)),
                       QStringLiteral("unshare"),
                       QStringLiteral("--uts"),
                       QStringLiteral("--"),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("hostname \"$0\" && exec \"$@\""),
                       hostName(host)} +
           command;
}

QStringList NetnsHosts::mpirunOptions() const {
    // The hostfile gives one slot per host and -np equals the number of hosts, so one process
    // lands on each. The btl and oob options keep both the MPI traffic and the runtime's own
    // messages on mpi0, the interface setLink() switches.
    return {QStringLiteral("--hostfile"),
            folder_.filePath(QStringLiteral("hosts")),
            QStringLiteral("-np"),
            QString::number(count_),
            QStringLiteral("--mca"),
            QStringLiteral("plm_rsh_agent"),
            QStringLiteral(TOLVARIN_NETNS_LAUNCHER),
            QStringLiteral("--mca"),
            QStringLiteral("btl"),
            QStringLiteral("tcp,self"),
            QStringLiteral("--mca"),
            QStringLiteral("btl_tcp_if_include"),
            QStringLiteral("mpi0"),
            QStringLiteral("--mca"),
            QStringLiteral("oob_tcp_if_include"),
            QStringLiteral("mpi0")};
}

QString NetnsHosts::environment() const {
    // The hostfile holds only short names; this prefix put before one gives the namespace's name,
    // as in nameOf().
    return QStringLiteral("TOLVARIN_NETNS_PREFIX=") + prefix_;
}

bool NetnsHosts::setLink(int host, bool up) const {
    // Switches the host's own end of its pair, so the other hosts stay connected and processes in
    // this one keep running. An ip that cannot start or crashes gives a negative code and so
    // counts as false; problem_ is left as it was.
    return QProcess::execute(QStringLiteral("ip"),
                             {QStringLiteral("-n"), nameOf(hostName(host)), QStringLiteral("link"),
                              QStringLiteral("set"), QStringLiteral("mpi0"),
                              up ? QStringLiteral("up") : QStringLiteral("down")}) == 0;
}

}  // namespace tolvarin::testing
