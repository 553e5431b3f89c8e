#pragma once
// An account as JSON: the one reader for both the scenario's accounts and the state file's, and
// the state file's writer. Reading keeps the value the account already holds for every missing
// field, so each caller sets its own defaults first; a value of the wrong type throws.

#include "server/JsonConversion.h"
#include "server/ZoneRecords.h"

namespace kolvar::server {

// "blocked" may be an array of user names or an object of user name -> true; "bans" an array of
// {"by", "date", "end", "reason", "mode", "address"}. A clear "password" is read as it is: the
// state file holds a sealed one, which the store opens itself.
void ReadAccountJson(const Json& json, Account& account);
// Everything but the password, which the store seals.
Json AccountToJson(const Account& account);

}  // namespace kolvar::server
