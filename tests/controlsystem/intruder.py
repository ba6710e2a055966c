#!/usr/bin/python3
"""Another local user's view of a control system that scripts/up started.

test_controlsystem.py runs this as `nobody` against a run folder that is up, and checks what it
printed (JSON): whether the private MariaDB's folders and socket can be reached, whether its root
account lets anyone in without a password, whether the Tango account takes the password it once had
by default, what that account may do with its password, and whether the password shows in what any
local user may read of the run's processes. Standard library only, so that it runs from a copy in a
folder the other user can read.

Environment: VELMORA_RUN, VELMORA_MYSQL_PORT, VELMORA_MYSQL_SOCKET (as scripts/up wrote them),
MYSQL_PWD and INTRUDER_DB_USER (the Tango account), INTRUDER_OUTFILE (a file the server must not
be able to make), INTRUDER_DIR (a folder open to all, where the server must make nothing),
INTRUDER_PIDS (the run's recorded PIDs, space-separated).
"""
import errno
import json
import os
import socket
import subprocess

env = os.environ
run = env["VELMORA_RUN"]
mysql_socket = env["VELMORA_MYSQL_SOCKET"]
tcp = ["--host=127.0.0.1", "--port=" + env["VELMORA_MYSQL_PORT"]]


def listing(path):
    """None when the folder can be listed, else the errno name."""
    try:
        os.listdir(path)
    except OSError as e:
        return errno.errorcode.get(e.errno, str(e.errno))
    return None


def connect(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
    except OSError as e:
        return errno.errorcode.get(e.errno, str(e.errno))
    finally:
        s.close()
    return None


def client(args, sql, password=None):
    """The mariadb client with no option file; MYSQL_PWD only when a password is meant."""
    e = {k: v for k, v in env.items() if k != "MYSQL_PWD"}
    if password is not None:
        e["MYSQL_PWD"] = password
    r = subprocess.run(["mariadb", "--no-defaults", "--batch", "--skip-column-names"] + args
                       + ["-e", sql], env=e, capture_output=True, text=True, timeout=60)
    return {"rc": r.returncode, "out": r.stdout.strip(), "err": r.stderr.strip()}


def sql_text(s):
    return "'%s'" % s.replace("\\", "\\\\").replace("'", "''")


def proc_view(pids, secret):
    """What this user reads of each process: the PIDs whose command line holds the secret, and
    those whose environment (where the password travels) it may read at all."""
    on_command_line, environment_read = [], []
    for pid in pids:
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if secret in f.read():
                    on_command_line.append(pid)
        except OSError:
            on_command_line.append(pid + " (gone)")
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                f.read()
            environment_read.append(pid)
        except OSError:
            pass
    return {"password on a command line": on_command_line, "environment read": environment_read}


tango = tcp + ["--user=" + env["INTRUDER_DB_USER"], "tango"]
password = env["MYSQL_PWD"]
outfile = env["INTRUDER_OUTFILE"]
folder = sql_text(env["INTRUDER_DIR"])
# Each engine that places its files by DATA DIRECTORY or INDEX DIRECTORY (InnoDB has no index file).
elsewhere = {
    engine: client(tango, "CREATE TABLE intruder_%s (a char(40)) ENGINE=%s DATA DIRECTORY=%s%s; "
                          "SHOW WARNINGS" % (engine, engine, folder,
                                             "" if engine == "InnoDB" else " INDEX DIRECTORY=" + folder),
                   password)
    for engine in ("MyISAM", "Aria", "InnoDB")}
print(json.dumps({
    "uid": os.getuid(),
    "run folder": listing(run),
    "private folder": listing(os.path.join(run, "mysql")),
    "data folder": listing(os.path.join(run, "mysql", "data")),
    "socket folder": listing(os.path.dirname(mysql_socket)),
    "socket connect": connect(mysql_socket),
    "root over TCP": client(tcp + ["--user=root"], "SELECT 1"),
    "root over TCP, empty password": client(tcp + ["--user=root"], "SELECT 1", password=""),
    "root over the socket": client(["--socket=" + mysql_socket, "--user=root"], "SELECT 1"),
    "tango reads its schema": client(tango, "SELECT COUNT(*) > 0 FROM device", password),
    "tango into outfile": client(tango, "SELECT 'x' INTO OUTFILE '%s'" % outfile.replace("'", "''"),
                                 password),
    "tango load_file": client(tango, "SELECT LOAD_FILE('/etc/passwd') IS NULL", password),
    "outfile exists": os.path.lexists(outfile),
    "tango with the old default password": client(tango, "SELECT 1", "velmora"),
    "tables elsewhere": elsewhere,
    "made in the open folder": sorted(os.listdir(env["INTRUDER_DIR"])),
    "processes": proc_view(env["INTRUDER_PIDS"].split(), password.encode()),
}))
