// Runs in a world of the application's own: the engine follows a link to an about: address
// (an empty page) without asking the application, so a click on one is cancelled here, before
// the page sees it.
(function () {
  window.addEventListener('click', function (event) {
    var link = event.target && event.target.closest ? event.target.closest('a, area') : null;
    if (!link) return;
    var href = link.href;
    if (href && typeof href === 'object') href = href.baseVal;
    var address;
    try {
      address = new URL(href, document.baseURI);
    } catch (e) {
      return;
    }
    if (address.protocol === 'about:') event.preventDefault();
  }, true);
})();
