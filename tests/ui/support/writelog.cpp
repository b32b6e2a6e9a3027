/*
 * Turns the server's recorded requests into plain text that a test can compare whole, leaving out
 * every GET and everything sent to the GraphQL path.
 */
#include "writelog.h"

std::string writeLog(const TestSupport::FakeHttpServer &server)
{
    std::string log;
    for (const TestSupport::RecordedRequest &request : server.requests()) {
        if (request.method != "GET" && request.path() != server.graphqlPath())
            log += QByteArray(request.method + ' ' + request.path().toUtf8() + ' ' + request.body + '\n').toStdString();
    }
    return log;
}
