/*
 * Computes a token's expiry instant in whole UTC seconds and prints it, capping the result so that
 * the year keeps four digits.
 */
#include "protocols/oauth2/token_expiry.hpp"

#include <fmt/format.h>

namespace brimlet {

std::string token_expiry_text(std::chrono::system_clock::time_point now, std::uint64_t expires_in) {
    using namespace std::chrono;
    constexpr sys_seconds latest = sys_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59};
    sys_seconds start = floor<seconds>(now);
    // Keeps latest - start from going negative, which the unsigned cast below would turn into an
    // enormous room.
    if (start > latest) start = latest;
    // Counted in seconds from here, so that a huge remote number cannot overflow the clock's arithmetic.
    auto room = static_cast<std::uint64_t>((latest - start).count());
    // Compared before adding, so the signed cast sees only values below room. With start at
    // 23:59:50 on the last day, room is 9: a lifetime of 8 gives 23:59:58, 9 or more gives latest.
    sys_seconds expiry = expires_in >= room ? latest : start + seconds{static_cast<std::int64_t>(expires_in)};
    sys_days day = floor<days>(expiry);
    year_month_day date{day};
    hh_mm_ss time{expiry - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

}  // namespace brimlet
