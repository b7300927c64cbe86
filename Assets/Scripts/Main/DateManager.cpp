/*
 * Asks the API server for the current date and decides whether it lies in a yearly season that may
 * run over New Year. CheckDateCoroutine sends the request, passes the reply to GetDateFromJson and
 * the date to InSeason, and leaves the results in currentDate and IsEnable. An unreadable reply
 * becomes the smallest date, which InSeason turns down, so the season stays off.
 */
#include "Scripts/Main/DateManager.h"

#include "Scripts/Startup/AppSetup.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/io/WebRequest.h"

namespace tailor {

bool Date::Valid(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

namespace {
// "dd.MM.yyyy" exactly: two digits, a point, two digits, a point, four digits, nothing else.
bool ParseDayMonthYear(const std::string& t, Date* out) {
  if (t.size() != 10 || t[2] != '.' || t[5] != '.') return false;
  auto num = [&](size_t from, size_t len, int* v) {
    *v = 0;
    for (size_t i = from; i < from + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      *v = *v * 10 + (t[i] - '0');
    }
    return true;
  };
  Date d;
  if (!num(0, 2, &d.day) || !num(3, 2, &d.month) || !num(6, 4, &d.year)) return false;
  if (!Date::Valid(d.year, d.month, d.day)) return false;
  *out = d;
  return true;
}
}  // namespace

Date DateManager::GetDateFromJson(const std::string& jsonDate) {
  const auto reply = JsonReader::Parse(jsonDate);
  const auto text = JsonReader::String(reply, "current_date");
  Date d;
  if (text && ParseDayMonthYear(*text, &d)) return d;
  Log::Error("Invalid date format in JSON.");
  return Date::Min();
}

bool DateManager::InSeason(Date date) const {
  // The smallest date stands for no date at all: it lies in no season.
  if (date == Date::Min()) return false;
  const int y = date.year;
  // The season is tried from its start in this year and in the year before. For 25 November to 7
  // January, 3 January 2024 misses 25.11.2024 to 7.1.2025 but lies in 25.11.2023 to 7.1.2024.
  return isCelebrated(date, {y, startDate_.month, startDate_.day}, {y + 1, endDate_.month, endDate_.day}) ||
         isCelebrated(date, {y - 1, startDate_.month, startDate_.day}, {y, endDate_.month, endDate_.day});
}

Coroutine DateManager::CheckDateCoroutine() {
  IsEnable = false;
  // Offline there is no server to ask, and no date.
  if (Endpoints::Api().empty()) co_return;
  auto req = WebRequest::Get(Endpoints::Api() + "/api/get_current_date/");
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() == WebResult::ConnectionError) {
    Log::Error("ConnectionError");
    co_return;
  }
  // Other failures are only logged; the body is still parsed, and without a valid date in it
  // IsEnable ends false.
  if (req->result() != WebResult::Success) Log::Error(req->error());
  currentDate = GetDateFromJson(req->text());
  IsEnable = InSeason(currentDate);
}

}  // namespace tailor
