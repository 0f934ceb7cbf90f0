// Rewrites a store as fast as it can until it is killed. Round n sets every key to n (and a text whose
// length changes with n), then flushes, so a store read back holds one round's values throughout.
//
//   store_crash_helper FOLDER
//
// Writes one byte to standard output once the store is open, then loops.
#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"

#include <string>
#include <unistd.h>

namespace
{
constexpr int keyCount = 64;
constexpr int maxRounds = 200000; // ends by itself should nobody kill it
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    engine::FileStore store(argv[1]);
    if (!engine::warnings().empty()) return 3;
    int round = store.getInteger("round", 0);
    if (::write(STDOUT_FILENO, "r", 1) != 1) return 4;
    for (int i = 0; i < maxRounds; ++i)
    {
        ++round;
        store.setInteger("round", round);
        for (int k = 0; k < keyCount; ++k)
            store.setInteger("k" + std::to_string(k), round);
        store.setString("text",
                        std::string(static_cast<std::size_t>(round % 500), 'x') + std::to_string(round));
        store.flush();
    }
    return 0;
}
