/*
 * Holds the one service record that views call; installing replaces it whole, and until then its
 * functions are empty.
 */
#include "document/ui/view_history.h"

namespace {
ImageHistoryService& historyService() {
    static ImageHistoryService service;
    return service;
}
} // namespace

void SetImageHistoryService(ImageHistoryService service) {
    historyService() = std::move(service);
}

const ImageHistoryService& ImageHistory() {
    return historyService();
}
