#pragma once

#include "fakehttpserver.h"

#include <string>

// The writes a fake GitHub was sent, in order, one line each: method, path and body. GraphQL
// posts (the dashboard's searches) are reads and left out.
std::string writeLog(const TestSupport::FakeHttpServer &server);
