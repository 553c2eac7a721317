// server: serves the files of web/ on 127.0.0.1, at the port given or at one
// that the system picks, and prints the port on a line; stops cleanly on
// SIGINT or SIGTERM. Every request, whatever its method, gets what Respond
// says, ranges and HEAD included: the library slices nothing.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include <httplib.h>
#include <pthread.h>

#include "web.coutify.h"

namespace {

// The value of the request's header name, or null where it has none.
const char *Value(const httplib::Request &req, const char *name)
{
    auto it = req.headers.find(name);
    return it != req.headers.end() ? it->second.c_str() : nullptr;
}

// Now, as HTTP writes a date.
std::string Date()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char sz[40];
    std::strftime(sz, sizeof sz, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return sz;
}

// Sends what Respond says for req.
void Serve(const httplib::Request &req, httplib::Response &res)
{
    coutify::Request request = { req.method.c_str(), req.target.c_str(), Value(req, "Accept-Encoding"),
                                 Value(req, "If-None-Match"), Value(req, "Range"), Value(req, "If-Range") };
    coutify::Response r = site::web::Respond(request);
    // The range is Respond's: left in the request, the library would cut the body again.
    const_cast<httplib::Request &>(req).ranges.clear();
    res.status = static_cast<int>(r.status);
    res.set_header("Date", Date());
    const char *szType = "application/octet-stream";
    for (const coutify::Header *h = r.headers; h->name != nullptr; h++) {
        if (std::strcmp(h->name, "Content-Type") == 0)
            szType = h->value;  // set_content_provider sets it, once
        else
            res.set_header(h->name, h->value);
    }
    if (r.location != nullptr)
        res.set_header("Location", std::string(r.location) + r.query);
    if (r.range[0] != '\0')
        res.set_header("Content-Range", r.range);
    if (!r.sized) {
        // A 304 may carry only the 200's length, where the library would send 0.
        res.set_header("Content-Length", std::to_string(r.length));
        return;
    }
    if (r.length == 0)
        return;
    // A provider of known length is sent as it is: not compressed again, not
    // chunked, its length Content-Length; on a HEAD the library calls it not.
    const coutify::File *body = r.body;
    unsigned long iStart = r.offset;
    res.set_content_provider(r.length, szType, [body, iStart](size_t offset, size_t length, httplib::DataSink &sink) {
        for (unsigned long at = iStart + offset, cbLeft = length; body != nullptr && cbLeft > 0;) {
            unsigned long cb;
            const char *p = coutify::Run(*body, at, &cb);
            cb = cb < cbLeft ? cb : cbLeft;
            if (!sink.write(p, cb))
                return false;
            at += cb;
            cbLeft -= cb;
        }
        return body != nullptr;
    });
}

// Does nothing: SIGINT and SIGTERM are waited for, and must not be ignored,
// as a shell leaves SIGINT in a job it starts with &.
void Caught(int) {}

}  // namespace

int main(int argc, char **argv)
{
    char *pEnd = nullptr;
    long iPort = argc == 2 ? std::strtol(argv[1], &pEnd, 10) : 0;
    if (argc > 2 || (argc == 2 && (*argv[1] == '\0' || *pEnd != '\0' || iPort < 1 || iPort > 65535))) {
        std::fprintf(stderr, "server: the port must be a number from 1 to 65535\nusage: server [PORT]\n");
        return 2;
    }
    // SIGINT and SIGTERM wait for the thread below, not for whichever thread they land on.
    std::signal(SIGINT, Caught);
    std::signal(SIGTERM, Caught);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    server.set_tcp_nodelay(true);  // else each response waits for the client's delayed ACK
    // A thread a connection, as many as 500 clients keep open at once, each
    // closed after 5 idle seconds and kept for as many requests as its
    // client sends, where the library's 5 would have it connect again.
    server.new_task_queue = [] { return new httplib::ThreadPool(512); };
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(1000000);
    // A port in use is an error, as it is without SO_REUSEPORT, which the
    // library would set; the socket is kept to listen again below.
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t sock) {
        int iYes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &iYes, sizeof iYes);
        listening = sock;
    });
    server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        Serve(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    int port = argc == 2 ? static_cast<int>(iPort) : server.bind_to_any_port("127.0.0.1");
    if (port <= 0 || (argc == 2 && !server.bind_to_port("127.0.0.1", port))) {
        std::fprintf(stderr, "server: cannot listen on 127.0.0.1:%s: %s\n", argc == 2 ? argv[1] : "any port",
                     std::strerror(errno));
        return 1;
    }
    // The library listens with a queue of 5, which 500 clients that connect at once overflow.
    listen(listening, SOMAXCONN);
    std::printf("%d\n", port);
    std::fflush(stdout);
    std::thread stopper([&server, &signals] {
        int iSignal = 0;
        sigwait(&signals, &iSignal);
        server.stop();
    });
    bool fServed = server.listen_after_bind();
    pthread_kill(stopper.native_handle(), SIGTERM);  // a listen that failed on its own ends the waiter too
    stopper.join();
    return fServed ? 0 : 1;
}
