#pragma once
// The seasonal check: the API server's date (the phone's clock is not used) and whether it lies
// in the winter-holiday season.
#include <string>

#include "engine/core/StepRoutine.h"

namespace tailor {

// A calendar date; ordered as dates are.
struct Date {
  int year = 1, month = 1, day = 1;
  friend auto operator<=>(const Date&, const Date&) = default;
  // The smallest date there is: it lies in no season.
  static constexpr Date Min() { return {1, 1, 1}; }
  // Whether year-month-day names a real day (years 1 to 9999).
  static bool Valid(int year, int month, int day);
};

class DateManager {
 public:
  // Only the month and day of both dates count.
  DateManager(Date _startDate, Date _endDate) : startDate_(_startDate), endDate_(_endDate) {}

  bool IsEnable = false;
  Date currentDate = Date::Min();
  Date startDate() const { return startDate_; }
  Date endDate() const { return endDate_; }

  // Asks the server for its date and sets IsEnable. The routine may outlive nothing it uses:
  // the caller keeps this object until the routine is done.
  Coroutine CheckDateCoroutine();
  // The date of the reply's "current_date", written exactly dd.MM.yyyy; Date::Min() (logged)
  // otherwise.
  static Date GetDateFromJson(const std::string& jsonDate);
  static bool isCelebrated(Date date, Date startDate, Date endDate) { return startDate <= date && date <= endDate; }
  // Whether `date` falls in the season that began in its own year or in the year before.
  bool InSeason(Date date) const;

 private:
  Date startDate_, endDate_;
};

}  // namespace tailor
