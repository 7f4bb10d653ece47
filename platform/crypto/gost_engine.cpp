#include "gost_engine.h"

#include "crypto_error.h"

#include <openssl/engine.h>

#include <mutex>

namespace Platform::Crypto {
namespace {

ENGINE *g_engine = nullptr;
std::once_flag g_once;

void loadEngine() {
    ENGINE *engine = ENGINE_by_id("gost");
    if (!engine)
        return;
    if (!ENGINE_init(engine)) {
        ENGINE_free(engine);
        return;
    }
    if (!ENGINE_set_default(engine, ENGINE_METHOD_ALL)) {
        ENGINE_finish(engine);
        ENGINE_free(engine);
        return;
    }
    // The functional reference from ENGINE_init keeps the engine alive for the process.
    ENGINE_free(engine);
    g_engine = engine;
}

} // namespace

ENGINE *gostEngine() {
    std::call_once(g_once, loadEngine);
    if (!g_engine)
        throw Internal::openSslError(QStringLiteral("Не удалось загрузить модуль ГОСТ библиотеки OpenSSL"));
    return g_engine;
}

void ensureGostEngine() { (void)gostEngine(); }

bool tryGostEngine() noexcept {
    std::call_once(g_once, loadEngine);
    return g_engine != nullptr;
}

} // namespace Platform::Crypto
