// The store's file of unfinished transactions as the next start reads it: the app's purchase
// chain registers, every transaction goes on through its states to the chain (the payment log
// written, paid ones finished), and a new store then reads the file the first one left.
#include "FuzzApp.h"

#include "app/StoreChannel.h"
#include "app/StorePaymentQueue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::freshAppRoot("storetransactions");
    using kite::app::StorePaymentQueue;
    if (!kite::fuzz::writeAppFile(StorePaymentQueue::transactionsPath(), data, size)) return 0;
    kite::app::resetStoreChannelForTest();
    kite::app::iosInitIAP();
    kite::fuzz::turnMainLoop(8);
    kite::app::storeBuyProduct("fuzz.product");
    kite::fuzz::turnMainLoop(8);
    const size_t left = StorePaymentQueue::defaultQueue()->transactions().size();
    kite::app::resetStoreChannelForTest();

    // What was kept reads back whole (texts that are not UTF-8 are never written).
    if (kite::fuzz::isUtf8(data, size) && StorePaymentQueue::defaultQueue()->transactions().size() != left)
        __builtin_trap();
    kite::app::resetStoreChannelForTest();
    return 0;
}
