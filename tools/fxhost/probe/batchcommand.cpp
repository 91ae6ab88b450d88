#include "commands.h"
#include "reply.h"
#include "selfspawn.h"

namespace probe {

void batch(const Request& request) {
    int index = 0;
    for (const Line* job : request.all(kJob)) {
        runSelf(job->value(0), job->value(1), static_cast<unsigned>(std::stoul(job->value(2))));
        reply(kFinished, {std::to_string(index++)});
    }
}

} // namespace probe
