function test_examples()
  % The examples of every public function, in its help ("Example:") and on its page
  % (docs/functions, "## Example"), run as they are written, by octave-doctest: each line after ">>"
  % runs in the example's one workspace, and what it shows must be the lines below it ("..." stands
  % for what changes from run to run: a value read, a time, a host name). They name the devices as a
  % user of the database does (sys/tg_test/1, test/velmora/1): TANGO_HOST is the local control
  % system's. An example line marked "% doctest: +SKIP_IF(DOCTEST_OCTAVE)" is MATLAB's alone
  % (datetime, table) and is listed here by name as skipped; no other skip is taken.
  %
  % An example leaves the control system as it found it: what it polls, subscribes to and sets, and
  % the properties and configurations it writes, are compared before and after (a difference fails,
  % and is undone); the attributes and pipes it writes are written back as they were, by the runner,
  % so that an example of a write shows the write alone.
  here = fileparts(mfilename('fullpath'));
  root = fullfile(here, '..', '..');
  mdir = fullfile(root, 'mfiles');
  addpath(mdir);
  if ~check('octave-doctest is installed (scripts/setup)', ~isempty(pkg('list', 'doctest')))
    return
  end
  pkg load doctest
  db = getenv('VELMORA_TT_DB');
  fix = getenv('VELMORA_FIX_DB');
  if ~check('the control system has its database (sys/tg_test/1, test/velmora/1)', ...
            strcmp(db, 'sys/tg_test/1') && strcmp(fix, 'test/velmora/1'))
    return
  end

  % Plots go to figures nobody sees; gnuplot is the toolkit a host without a display has.
  warning('off', 'Octave:gnuplot-graphics');
  set(0, 'defaultfigurevisible', 'off');
  pages = tempname();
  mkdir(pages);
  addpath(pages);
  cleanup = onCleanup(@() remove_pages(pages));

  names = sort(arrayfun(@(f) f.name(1:end - 2), dir(fullfile(mdir, 'velmora_*.m')), 'UniformOutput', false));
  devices = {db, velmora_attributes(db); fix, velmora_attributes(fix)};
  for k = 1:numel(names)
    name = names{k};
    run_example(name, get_help_text(name), sprintf('%s: the help''s example', name), devices);
    page = fullfile(root, 'docs', 'functions', [name '.md']);
    target = ['page_' name];
    write_page(fullfile(pages, [target '.m']), target, page_example(fileread(page)));
    run_example(target, get_help_text(target), sprintf('%s: the page''s example', name), devices);
  end
end

function remove_pages(pages)
  close('all');
  rmpath(pages);
  confirm_recursive_rmdir(false, 'local');
  rmdir(pages, 's');
end

function run_example(target, text, what, devices)
  % Runs the doctests of TARGET (whose help is TEXT) and checks that they pass and that the control
  % system is as it was.
  skips = regexp(text, '[^\n]*doctest:\s*\+\w*SKIP[^\n]*', 'match');
  for s = skips
    if check(sprintf('%s skips only what is MATLAB''s alone: %s', what, strtrim(s{1})), ...
             ~isempty(strfind(s{1}, '+SKIP_IF(DOCTEST_OCTAVE)')))
      fprintf('  skipped, MATLAB only: %s: %s\n', what, strtrim(s{1}));
    end
  end
  named = mentioned(text, devices);
  before = snapshot(named);
  try
    [report, passed, total] = doctest_quietly(target);
  catch err
    report = err.message;
    passed = 0;
    total = 1;
  end
  if ~check(sprintf('%s runs and shows what it says (%d of %d)', what, passed, total), total > 0 && passed == total)
    fprintf('%s\n', report);
  end
  close('all');
  after = snapshot(named);
  changed = restore(before, after);
  check(sprintf('%s leaves the control system as it found it (changed: %s)', what, strjoin(changed, ', ')), ...
        isempty(changed));
end

function [report, passed, total] = doctest_quietly(target)
  % doctest prints as it goes; its report is shown only for an example that fails.
  report = evalc('[passed, total] = doctest(target);');
end

function text = page_example(md)
  % The code of a page's "## Example" section: its ```matlab blocks, one after the other.
  section = regexp(md, '(?<=\n## Example\n).*?(?=\n## |$)', 'match', 'once');
  blocks = regexp(section, '```matlab\n(.*?)```', 'tokens');
  text = strjoin(cellfun(@(b) b{1}, blocks, 'UniformOutput', false), '');
end

function write_page(file, target, code)
  % A function file whose help is CODE: what doctest reads examples from.
  lines = strsplit(regexprep(code, '\n$', ''), "\n");
  fid = fopen(file, 'w');
  fprintf(fid, 'function %s()\n', target);
  fprintf(fid, '  %% %s\n', lines{:});
  fprintf(fid, 'end\n');
  fclose(fid);
end

function named = mentioned(text, devices)
  % The attributes of each device that TEXT names in quotes, in any letter case (as the devices
  % match names): those whose set values, configurations and properties the snapshot takes.
  words = regexp(text, '''(\w+)''', 'tokens');
  words = lower([{}, words{:}]);
  named = cell(size(devices, 1), 2);
  for d = 1:size(devices, 1)
    named{d, 1} = devices{d, 1};
    named{d, 2} = devices{d, 2}(ismember(lower(devices{d, 2}), words));
  end
end

function s = snapshot(named)
  % What an example may change, read through the functions: its effects on the device's polling,
  % the subscriptions, the engine's client settings, the database's properties and the
  % configurations are compared; the set values of writable attributes and the fixture's writable
  % pipe are written back.
  db = named{1, 1};
  fix = named{2, 1};
  s.devices = named(:, 1);
  polled = velmora_polling_status(db);
  s.compared.polling = sort(strcat({polled.ob}, {' '}, {polled.pp}));
  s.compared.subscriptions = velmora_subscriptions();
  s.compared.settings = {velmora_timeout(db), velmora_timeout(fix), velmora_database_timeout(), ...
                         velmora_source(db), velmora_source(fix)};
  s.compared.device_properties = device_properties(db);
  s.compared.class_properties = velmora_class_properties('TangoTest');
  s.written = {};
  for d = 1:size(named, 1)
    dev = named{d, 1};
    attrs = named{d, 2};
    if isempty(attrs), continue; end
    config = velmora_attribute_config(dev, attrs);
    s.compared.(sprintf('configuration_%d', d)) = config;
    for a = 1:numel(attrs)
      if d == 1
        s.compared.(['properties_' lower(attrs{a})]) = velmora_attribute_properties(dev, attrs{a});
      end
      if any(strcmp(config(a).writable_str, {'WRITE', 'READ_WRITE'}))
        [~, ~, ~, w] = velmora_read(dev, attrs{a});
        s.written(end + 1, :) = {dev, attrs{a}, w, @velmora_write};
      end
    end
  end
  [blob, blob_name] = velmora_read_pipe(fix, 'blob_rw');
  s.written(end + 1, :) = {fix, 'blob_rw', {blob, blob_name}, @(d, n, v) velmora_write_pipe(d, n, v{:})};
end

function changed = restore(before, after)
  % Writes back what the example wrote; names what it should not have left, and undoes that too,
  % so that the next example starts from the same control system.
  for k = 1:size(before.written, 1)
    [dev, name, value, write] = before.written{k, :};
    if ~isequal(after.written{k, 3}, value)
      write(dev, name, value);
    end
  end
  changed = {};
  for f = fieldnames(before.compared)'
    if ~isequal(before.compared.(f{1}), after.compared.(f{1}))
      changed{end + 1} = f{1};
    end
  end
  if isempty(changed), return; end
  db = before.devices{1};
  was = before.compared;
  for s = velmora_subscriptions()
    if ~any([was.subscriptions.id] == s.id), velmora_unsubscribe(s.id); end
  end
  for p = velmora_polling_status(db)
    if ~any(strcmp(was.polling, [p.ob ' ' p.pp]))
      % Polling State or Status as a command polls the attribute too: each goes with the other.
      object = regexp(p.ob, '^Polled (attribute|command) name = (.*)$', 'tokens', 'once');
      if strcmp(object{1}, 'command'), velmora_stop_poll_command(db, object{2});
      elseif velmora_is_attribute_polled(db, object{2}), velmora_stop_poll_attribute(db, object{2}); end
    end
  end
  % Time-outs and sources go back to the library's own with the devices closed.
  velmora_close('*');
  velmora_set_database_timeout(was.settings{3});
  put_back(@(n) velmora_delete_properties(db, n), @(p) velmora_put_properties(db, p), ...
           was.device_properties, device_properties(db));
  put_back(@(n) velmora_delete_class_properties('TangoTest', n), @(p) velmora_put_class_properties('TangoTest', p), ...
           was.class_properties, velmora_class_properties('TangoTest'));
  for f = fieldnames(was)'
    if strncmp(f{1}, 'configuration_', 14)
      velmora_set_attribute_config(before.devices{str2double(f{1}(15:end))}, was.(f{1}));
    elseif strncmp(f{1}, 'properties_', 11)
      attr = f{1}(12:end);
      put_back(@(n) velmora_delete_attribute_properties(db, attr, n), @(p) velmora_put_attribute_properties(db, attr, p), ...
               was.(f{1}), velmora_attribute_properties(db, attr));
    end
  end
end

function p = device_properties(db)
  % Every property of device DB: the names from the database server itself (a '*' asked of
  % velmora_properties is a pattern whose values come back as one property's).
  p = velmora_properties(db, velmora_command('sys/database/2', 'DbGetDevicePropertyList', {db, '*'}));
end

function put_back(delete, put, was, now)
  % Properties as they WERE: those added since deleted, those changed written again.
  added = setdiff({now.name}, {was.name});
  if ~isempty(added), delete(added); end
  if ~isempty(was) && ~isequal(was, now), put(was); end
end
