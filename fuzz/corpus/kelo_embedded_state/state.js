window.calendarComponentStates = window.calendarComponentStates || [];
window.calendarComponentStates[1] = {
  days: [{"date": "Tue <span>Apr 8<\/span>", dateline: 1744070400, events: [
    {id: 141677, 'name': 'CPI m\/m', currency: "USD", impactName: "high",
     impactClass: "icon--ff-impact-red", timeLabel: "8:30am", actual: "0.4%",
     forecast: "0.3%", previous: "0.2%", revision: "0.1%", actualBetterWorse: "better",
     revisionBetterWorse: "worse", url: "\/calendar?day=apr8.2025#detail=141677",
     greyed: true, firstInDay: true},
    {id: 141678, name: "Core CPI m\/m", currency: "USD", impactName: "low",
     timeLabel: "", actual: "", forecast: "0.3%", previous: "0.1%", revision: "",
     url: "\/calendar?day=apr8.2025#detail=141678"},
    {id: 141679, name: "OPEC Meetings", currency: "All", impactName: "holiday",
     timeLabel: "Day 1", url: "\/calendar?day=apr8.2025#detail=141679"},
  ]}],
};
