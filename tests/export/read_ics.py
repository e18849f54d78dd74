"""Reads an iCalendar file with the icalendar package and prints each entry as one JSON line:
UID, start (ISO 8601; a date alone for a whole day), summary, status, sequence and the alarm's
trigger in seconds."""
import datetime
import json
import sys

import icalendar

with open(sys.argv[1], "rb") as file:
    calendar = icalendar.Calendar.from_ical(file.read())
for entry in calendar.walk("VEVENT"):
    start = entry.decoded("DTSTART")
    if isinstance(start, datetime.datetime):
        start = start.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    else:
        start = start.isoformat()
    alarms = [int(alarm.decoded("TRIGGER").total_seconds()) for alarm in entry.walk("VALARM")]
    print(json.dumps({
        "uid": str(entry["UID"]),
        "start": start,
        "summary": str(entry["SUMMARY"]),
        "status": str(entry.get("STATUS", "")),
        "sequence": int(entry.get("SEQUENCE", 0)),
        "alarms": alarms,
    }))
