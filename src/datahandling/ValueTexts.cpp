#include "datahandling/ValueTexts.h"

#include <algorithm>

namespace datahandling {
namespace {

// Bounds for files with ever new level offsets: past them texts are made anew.
constexpr std::size_t kMaxPages = 4096;  // 16 MB
constexpr std::size_t kMaxTables = 1024;

}  // namespace

ValueTextCache::ValueTextCache(char separator) : separator_(separator) {
    for (auto& c : channel_) c = table(ValueFormat{});
}

ValueTextCache::~ValueTextCache() = default;

std::size_t ValueTextCache::FormatHash::operator()(const ValueFormat& f) const {
    std::size_t h = static_cast<std::size_t>(f.offset) * 0x9E3779B97F4A7C15ull;
    return h ^ (static_cast<std::size_t>(f.divisor) << 8) ^ (static_cast<std::size_t>(f.decimals) << 4) ^
           (f.addOffset ? 1u : 0u);
}

ValueTextCache::Table* ValueTextCache::table(const ValueFormat& f) {
    auto it = tables_.find(f);
    if (it != tables_.end()) return it->second.get();
    if (tables_.size() >= kMaxTables) {
        // Keep the tables the channels use now, drop the others.
        std::unordered_map<ValueFormat, std::unique_ptr<Table>, FormatHash> kept;
        for (Table* t : channel_)
            if (auto k = tables_.find(t->format); k != tables_.end() && k->second != nullptr)
                kept.emplace(t->format, std::move(k->second));
        tables_ = std::move(kept);
        pageCount_ = 0;
        for (auto& [format, t] : tables_)
            for (auto& page : t->pages) pageCount_ += page != nullptr;
    }
    auto t = std::make_unique<Table>();
    t->format = f;
    return tables_.emplace(f, std::move(t)).first->second.get();
}

char* ValueTextCache::make(char* p, Table& t, std::size_t index, int raw) {
    char buf[kMaxValueText];
    char* end = uncached(buf, t.format, raw);
    auto n = static_cast<std::size_t>(end - buf);
    if (n > kLengthAt) return std::copy(buf, end, p);
    auto& page = t.pages[index / kPageSize];
    if (page == nullptr) {
        if (pageCount_ >= kMaxPages) {
            for (auto& [format, other] : tables_)
                for (auto& q : other->pages) q.reset();
            pageCount_ = 0;
        }
        page = std::make_unique<Page>();
        ++pageCount_;
    }
    Text& x = page->text[index % kPageSize];
    std::memcpy(x.bytes, buf, n);
    x.bytes[kLengthAt] = static_cast<char>(n);
    return std::copy(buf, end, p);
}

}  // namespace datahandling
