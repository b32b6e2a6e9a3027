#pragma once

#include "fakegithub.h"

#include <QList>

// A dashboard as a reviewer meets it: pull requests awaiting review and the viewer's own, in
// several repositories, with every status (checks passing, failing and running; approved,
// changes requested, waiting; conflicts, behind, blocked, draft), labels, two stacks, a very
// long title and titles in other scripts. The viewer is "me".
namespace SampleDashboard {

QString viewer();
QList<FakePR> toReview();
QList<FakePR> mine();
// Serves the dashboard from the fake GitHub.
void serve(FakeGitHub &github);

}
