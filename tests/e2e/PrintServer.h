// A print system of the test's own: cupsd with its own directory and socket, holding one
// cups-pdf queue that takes jobs and keeps them (the printer is stopped), so that each job's
// name and document can be read back. The queue's own paper is Letter. Nothing of the
// machine's own print system is touched.
#pragma once

#include <tests/support/TestSupport.h>

#include <memory>
#include <string>
#include <vector>

class TPrintServer {
  public:
    static constexpr const char* Queue = "ZelvaneTest";

    TPrintServer();
    ~TPrintServer();
    TPrintServer(const TPrintServer&) = delete;
    TPrintServer& operator=(const TPrintServer&) = delete;

    // Why the server could not be had; empty once it runs with its queue.
    const std::string& Failure() const { return failure_; }
    // The value of CUPS_SERVER that reaches it.
    const std::string& Socket() const { return socket_; }

    struct TJob {
        int id = 0;
        std::string title;
        std::string document; // the spooled file as the program sent it
    };
    // The queue's jobs, oldest first.
    std::vector<TJob> Jobs() const;

  private:
    bool Start();
    testing_support::TempDir dir_;
    std::string socket_;
    std::unique_ptr<testing_support::Program> cupsd_;
    std::string failure_;
};
