// server: serves the files of web/ on 127.0.0.1, at the port given or at one
// that the system picks, and prints the port on a line; stops at the end of
// its standard input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <httplib.h>

#include "web.coutify.h"

int main(int argc, char **argv)
{
    httplib::Server server;
    server.set_tcp_nodelay(true);  // else each response waits for the client's delayed ACK
    server.Get(".*", [](const httplib::Request &req, httplib::Response &res) {
        std::string sAccept = req.get_header_value("Accept-Encoding"), sMatch = req.get_header_value("If-None-Match");
        coutify::Response r = site::web::Respond(req.target.c_str(),
                                                 req.has_header("Accept-Encoding") ? sAccept.c_str() : nullptr,
                                                 req.has_header("If-None-Match") ? sMatch.c_str() : nullptr);
        res.status = static_cast<int>(r.status);
        const char *szType = "application/octet-stream";
        for (const coutify::Header *h = r.headers; h->name != nullptr; h++) {
            if (std::strcmp(h->name, "Content-Type") == 0)
                szType = h->value;  // set_content_provider sets it, once
            else
                res.set_header(h->name, h->value);
        }
        if (r.body == nullptr)
            return;
        // A provider of known length is sent as it is: not compressed again, not chunked.
        const coutify::File *body = r.body;
        res.set_content_provider(body->size, szType, [body](size_t offset, size_t length, httplib::DataSink &sink) {
            for (size_t i = 0, start = 0; length > 0 && body->lengths[i] != 0; start += body->lengths[i], i++) {
                size_t end = start + body->lengths[i];
                if (offset >= end)
                    continue;
                size_t from = offset - start, cb = std::min<size_t>(end - offset, length);
                if (!sink.write(body->blocks[i] + from, cb))
                    return false;
                offset += cb;
                length -= cb;
            }
            return true;
        });
    });
    int port = argc > 1 ? std::atoi(argv[1]) : server.bind_to_any_port("127.0.0.1");
    if (port <= 0 || (argc > 1 && !server.bind_to_port("127.0.0.1", port)))
        return 1;
    std::printf("%d\n", port);
    std::fflush(stdout);
    std::thread stopper([&server] {
        for (std::string sLine; std::getline(std::cin, sLine);) {
        }
        server.stop();
    });
    server.listen_after_bind();
    stopper.join();
}
