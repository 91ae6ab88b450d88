#include "fxhost/probe/commands.h"
#include "fxhost/probe/reply.h"
#include "fxhost/probe/selfspawn.h"

namespace probe {

void batch(const Request& request) {
    int index = 0;
    for (const Line* job : request.all(kJob)) {
        runSelf(job->value(0), job->value(1), static_cast<unsigned>(wholeNumber(job->value(2))));
        reply(kFinished, {std::to_string(index++)});
    }
}

} // namespace probe
