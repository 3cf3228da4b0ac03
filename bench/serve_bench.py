"""Benchmark of kavro-event serve: CLIENTS browsers at once on one event's
page while readouts are stored, as the page does it: each follows the
event's stream of changes (server-sent events) and, on each change, fetches
the page's live part again with its ETag over a connection it keeps.

Reports the service's CPU use while the readouts come in, and the time from
a stored readout (the moment store-readout has committed and ended) until
each client holds the new live part: median, 95th percentile and worst.

  /usr/bin/python3 bench/serve_bench.py build/bin/kavro-event [CLIENTS] [READOUTS] [RUNNERS]

Defaults: 200 clients, 20 readouts two seconds apart, a Score-O event of
the demo race with 300 more runners (so the live part is about the size a
real event's is). Everything runs on this computer (127.0.0.1).
"""

import asyncio
import os
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class Client:
    def __init__(self, port, path):
        self.port = port
        self.path = path
        self.etag = None
        self.received = []  # (time, version) of each live part held
        self.fetcher = None

    async def fetch(self):
        if self.fetcher is None:
            self.fetcher = await asyncio.open_connection("127.0.0.1", self.port)
        reader, writer = self.fetcher
        request = "GET %slive HTTP/1.1\r\nHost: bench\r\n" % self.path
        if self.etag:
            request += "If-None-Match: %s\r\n" % self.etag
        writer.write((request + "\r\n").encode())
        await writer.drain()
        status = (await reader.readline()).split()[1]
        length = 0
        while True:
            line = (await reader.readline()).strip()
            if not line:
                break
            name, _, value = line.decode().partition(":")
            if name.lower() == "content-length":
                length = int(value)
            elif name.lower() == "etag":
                self.etag = value.strip()
        if length:
            await reader.readexactly(length)
        return status == b"200"

    async def follow(self, started):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.port)
        writer.write(("GET %sstream HTTP/1.1\r\nHost: bench\r\n\r\n" % self.path).encode())
        await writer.drain()
        while (await reader.readline()).strip():
            pass  # the response's header
        started.set_result(None) if not started.done() else None
        while True:
            line = await reader.readline()
            if not line:
                return
            if line.startswith(b"data:"):
                version = int(line[5:])
                if await self.fetch():
                    self.received.append((time.time(), version))


async def run(tool, env, event, port, clients, readouts):
    path = "/events/score/"
    followers = []
    tasks = []
    for _ in range(clients):
        client = Client(port, path)
        started = asyncio.get_running_loop().create_future()
        tasks.append(asyncio.create_task(client.follow(started)))
        followers.append((client, started))
    await asyncio.gather(*(started for _, started in followers))
    await asyncio.sleep(2)
    stored = []
    for i in range(readouts):
        card = 90000 + i
        process = await asyncio.create_subprocess_exec(
            tool, "store-readout", event, "0", str(card), "10:00:00", "10:40:00",
            "31@10:10:00", "33@10:20:00", env=env, stdout=subprocess.DEVNULL)
        await process.wait()
        stored.append(time.time())
        await asyncio.sleep(2)
    for task in tasks:
        task.cancel()
    return [client for client, _ in followers], stored


def main():
    tool = os.path.abspath(sys.argv[1])
    clients = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    readouts = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    runners = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    with tempfile.TemporaryDirectory(prefix="kavro-serve-bench-") as folder:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        foot = os.path.join(folder, "foot.kavro")
        event = os.path.join(folder, "score.kavro")
        subprocess.run([tool, "demo-cardpair", foot, event, "--with-readouts"], env=env,
                       check=True, stdout=subprocess.DEVNULL)
        csv = os.path.join(folder, "runners.csv")
        with open(csv, "w") as out:
            out.write("number,name1,club1,card\n")
            for i in range(runners):
                out.write("%d,Runner %d,Club %d,%d\n" % (1000 + i, i, i % 40, 90000 + i))
        subprocess.run([tool, "import-runners", event, csv], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        server = subprocess.Popen([tool, "serve", event, "--port", "0"], env=env,
                                  stdout=subprocess.PIPE, text=True)
        port = int(server.stdout.readline().split(" on http://127.0.0.1:")[1].split("/")[0])
        try:
            cpu_before = cpu_seconds(server.pid)
            wall_before = time.time()
            followers, stored = asyncio.run(run(tool, env, event, port, clients, readouts))
            wall = time.time() - wall_before
            cpu = cpu_seconds(server.pid) - cpu_before
        finally:
            server.terminate()
            server.wait()
    delays = []
    missed = 0
    for client in followers:
        times = [t for t, _ in client.received]
        for at in stored:
            later = [t for t in times if t >= at]
            if later:
                delays.append(later[0] - at)
            else:
                missed += 1
    delays.sort()
    print("clients %d, readouts %d, event of %d runners" % (clients, readouts, runners + 25))
    print("service CPU: %.2f s in %.1f s (%.1f %% of one core)" % (cpu, wall, 100 * cpu / wall))
    print("stored readout to client: median %.0f ms, 95th percentile %.0f ms, worst %.0f ms"
          % (1000 * statistics.median(delays), 1000 * delays[int(0.95 * (len(delays) - 1))],
             1000 * delays[-1]))
    print("deliveries %d, missed %d" % (len(delays), missed))


if __name__ == "__main__":
    main()
