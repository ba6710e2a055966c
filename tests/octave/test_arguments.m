function test_arguments()
  % Every input of every public function has one meaning. The table below has a row for each form of
  % each function in mfiles/ (a function without a row fails the test) and says what goes in each
  % position; every position is then given each kind of input it does not take (a number or a
  % logical where a text goes, a char matrix, a 2-D cell where a list goes, text, a fraction, a
  % complex number, NaN, Inf or a negative number where a whole number goes...), and each function
  % one input too few, one too many and one output too many. Each must be refused with
  % velmora:invalid_argument: not accepted, not an error of the host's, not another of ours; what the
  % functions judge themselves is refused under the function's name, before the engine is asked.
  % The refused calls run first and the row's own call last, which must then succeed: a refused call
  % that had acted after all (an unsubscription, a time-out cut to 0) would show there. What a
  % wrongly accepted call would change is harmless (the same value, a scratch property) or undone.
  here = fileparts(mfilename('fullpath'));
  mdir = fullfile(here, '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  db = getenv('VELMORA_TT_DB');
  cls = 'TangoTest';
  mine = 'velmora_arg_a';
  other = 'velmora_arg_b';

  velmora_write(tt, 'double_spectrum', [1 2 3]);
  velmora_write(tt, 'short_scalar', 4);
  velmora_put_property(db, mine, {'1'});
  velmora_put_class_property(cls, mine, {'1'});
  velmora_put_attribute_property(db, 'double_scalar', mine, {'1'});
  velmora_poll_attribute(db, 'double_scalar', 100);
  velmora_poll_command(db, 'Status', 100);
  pause(0.5);
  id = velmora_subscribe(db, 'double_scalar', 'periodic');
  gone = velmora_subscribe(db, 'double_scalar', 'periodic');
  database_timeout = velmora_database_timeout();
  cleanup = onCleanup(@() undo(tt, db, cls, {mine, other}, database_timeout));
  config = velmora_attribute_config(db, 'double_scalar');
  encoded = velmora_read(fix, 'gray8_ro');
  blob = struct('name', 'x', 'names', {{'a'}});
  prop = struct('name', other, 'value', {{'x'}});
  some_time = @() velmora_set_timeout(tt, 3000);

  % What goes in each position: 'name' (one text), 'names' (one text or a list of them: several
  % devices, several attributes), 'list' (texts), a word ('times', 'event', 'listing', 'owner',
  % 'source', 'each'), a whole number 0 or more ('count') or 1 or more ('whole1'), 'seconds', structs
  % ('props', 'config', 'encoded'), and what the device's type judges ('value', 'values', 'pipe'),
  % whose refusals the engine words. A row may undo what its calls change.
  rows = {
    % function                             inputs                                              positions                                  outputs  undo
    'velmora_admin_name',                  {tt},                                               {'name'},                                  1,       []
    'velmora_attribute_config',            {tt, 'double_scalar'},                              {'name', 'list'},                          1,       []
    'velmora_attribute_history',           {db, 'double_scalar', 2},                           {'name', 'name', 'count'},                 1,       []
    'velmora_attribute_history',           {db, 'double_scalar', 2, 'posix'},                  {'name', 'name', 'count', 'times'},        1,       []
    'velmora_attribute_poll_period',       {tt, 'double_scalar'},                              {'name', 'name'},                          1,       []
    'velmora_attribute_properties',        {db, 'double_scalar'},                              {'name', 'name'},                          1,       []
    'velmora_attribute_properties',        {db, 'double_scalar', {mine}},                      {'name', 'name', 'list'},                  1,       []
    'velmora_attribute_property',          {db, 'double_scalar', mine},                        {'name', 'name', 'name'},                  1,       []
    'velmora_attributes',                  {tt},                                               {'name'},                                  1,       []
    'velmora_black_box',                   {tt, 2},                                            {'name', 'count'},                         1,       []
    'velmora_class_properties',            {cls},                                              {'name'},                                  1,       []
    'velmora_class_properties',            {cls, {mine}},                                      {'name', 'list'},                          1,       []
    'velmora_class_property',              {cls, mine},                                        {'name', 'name'},                          1,       []
    'velmora_classes',                     {},                                                 {},                                        1,       []
    'velmora_classes',                     {'Tango*'},                                         {'name'},                                  1,       []
    'velmora_close',                       {tt},                                               {'name'},                                  0,       []
    'velmora_command',                     {tt, 'State'},                                      {'names', 'name'},                         1,       []
    'velmora_command',                     {tt, 'DevShort', 3},                                {'names', 'name', 'value'},                1,       []
    'velmora_command',                     {{tt, db}, 'DevShort', 3},                          {'names', 'name', 'value'},                1,       []
    'velmora_command',                     {{tt, db}, 'DevShort', 'each', {3, 4}},             {'names', 'name', 'each', 'values'},       1,       []
    'velmora_command_history',             {db, 'Status', 2},                                  {'name', 'name', 'count'},                 1,       []
    'velmora_command_history',             {db, 'Status', 2, 'posix'},                         {'name', 'name', 'count', 'times'},        1,       []
    'velmora_command_info',                {tt, 'DevLong'},                                    {'name', 'name'},                          1,       []
    'velmora_command_poll_period',         {tt, 'Status'},                                     {'name', 'name'},                          1,       []
    'velmora_commands',                    {tt},                                               {'name'},                                  1,       []
    'velmora_database_timeout',            {},                                                 {},                                        1,       []
    'velmora_decode_image',                {encoded},                                          {'encoded'},                               1,       []
    'velmora_delete_attribute_properties', {db, 'double_scalar', {other}},                     {'name', 'name', 'list'},                  0,       []
    'velmora_delete_attribute_property',   {db, 'double_scalar', other},                       {'name', 'name', 'name'},                  0,       []
    'velmora_delete_class_properties',     {cls, {other}},                                     {'name', 'list'},                          0,       []
    'velmora_delete_class_property',       {cls, other},                                       {'name', 'name'},                          0,       []
    'velmora_delete_properties',           {db, {other}},                                      {'name', 'list'},                          0,       []
    'velmora_delete_property',             {db, other},                                        {'name', 'name'},                          0,       []
    'velmora_description',                 {tt},                                               {'name'},                                  1,       []
    'velmora_devices',                     {},                                                 {},                                        1,       []
    'velmora_devices',                     {'sys/*'},                                          {'name'},                                  1,       []
    'velmora_devices',                     {'sys/*', 'defined'},                               {'name', 'listing'},                       1,       []
    'velmora_devices',                     {'class', cls},                                     {'owner', 'name'},                         1,       []
    'velmora_devices',                     {'server', 'TangoTest/test', 'exported'},           {'owner', 'name', 'listing'},              1,       []
    'velmora_events',                      {id},                                               {'whole1'},                                2,       []
    'velmora_events',                      {id, 'posix'},                                      {'whole1', 'times'},                       2,       []
    'velmora_idl_version',                 {tt},                                               {'name'},                                  1,       []
    'velmora_info',                        {tt},                                               {'name'},                                  1,       []
    'velmora_is_attribute_polled',         {tt, 'double_scalar'},                              {'name', 'name'},                          1,       []
    'velmora_is_command_polled',           {tt, 'Status'},                                     {'name', 'name'},                          1,       []
    'velmora_last_error',                  {},                                                 {},                                        1,       []
    'velmora_open',                        {tt},                                               {'name'},                                  0,       []
    'velmora_ping',                        {tt},                                               {'name'},                                  1,       []
    'velmora_poll_attribute',              {db, 'double_scalar', 100},                         {'name', 'name', 'count'},                 0,       []
    'velmora_poll_command',                {db, 'Status', 100},                                {'name', 'name', 'count'},                 0,       []
    'velmora_polling_status',              {db},                                               {'name'},                                  1,       []
    'velmora_properties',                  {db, {mine}},                                       {'name', 'list'},                          1,       []
    'velmora_property',                    {db, mine},                                         {'name', 'name'},                          1,       []
    'velmora_put_attribute_properties',    {db, 'double_scalar', prop},                        {'name', 'name', 'props'},                 0,       []
    'velmora_put_attribute_property',      {db, 'double_scalar', other, {'1'}},                {'name', 'name', 'name', 'list'},          0,       []
    'velmora_put_class_properties',        {cls, prop},                                        {'name', 'props'},                         0,       []
    'velmora_put_class_property',          {cls, other, {'1', 'two'}},                         {'name', 'name', 'list'},                  0,       []
    'velmora_put_properties',              {db, prop},                                         {'name', 'props'},                         0,       []
    'velmora_put_property',                {db, other, {'1', 'two'}},                          {'name', 'name', 'list'},                  0,       []
    'velmora_read',                        {tt, 'double_spectrum'},                            {'names', 'names'},                        4,       []
    'velmora_read',                        {tt, 'double_spectrum', 'posix'},                   {'names', 'names', 'times'},               4,       []
    'velmora_read',                        {tt, {'double_spectrum', 'short_scalar'}},          {'names', 'list'},                         1,       []
    'velmora_read',                        {{tt, db}, 'double_spectrum'},                      {'list', 'names'},                         1,       []
    'velmora_read',                        {{tt, db}, {'double_spectrum', 'short_scalar'}, 'datenum'}, {'list', 'list', 'times'},         1,       []
    'velmora_read_pipe',                   {fix, 'blob_ro'},                                   {'name', 'name'},                          2,       []
    'velmora_servers',                     {},                                                 {},                                        1,       []
    'velmora_servers',                     {'TangoTest/*'},                                    {'name'},                                  1,       []
    'velmora_set_attribute_config',        {db, config},                                       {'name', 'config'},                        0,       []
    'velmora_set_database_timeout',        {database_timeout},                                 {'whole1'},                                0,       @() velmora_set_database_timeout(database_timeout)
    'velmora_set_source',                  {tt, 'device'},                                     {'name', 'source'},                        0,       @() velmora_set_source(tt, 'device')
    'velmora_set_source',                  {tt, 0},                                            {'name', 'source'},                        0,       @() velmora_set_source(tt, 'device')
    'velmora_set_timeout',                 {tt, 3000},                                         {'name', 'whole1'},                        0,       some_time
    'velmora_source',                      {tt},                                               {'name'},                                  2,       []
    'velmora_state',                       {tt},                                               {'name'},                                  2,       []
    'velmora_status',                      {tt},                                               {'name'},                                  1,       []
    'velmora_poll_attribute',              {tt, 'double_scalar', 500},                         {'name', 'name', 'count'},                 0,       []
    'velmora_stop_poll_attribute',         {tt, 'double_scalar'},                              {'name', 'name'},                          0,       []
    'velmora_poll_command',                {tt, 'Status', 500},                                {'name', 'name', 'count'},                 0,       []
    'velmora_stop_poll_command',           {tt, 'Status'},                                     {'name', 'name'},                          0,       []
    'velmora_subscribe',                   {db, 'double_scalar', 'periodic'},                  {'name', 'name', 'event'},                 1,       []
    'velmora_subscribe',                   {db, 'double_scalar', 'periodic', 10},              {'name', 'name', 'event', 'whole1'},       1,       []
    'velmora_subscriptions',               {},                                                 {},                                        1,       []
    'velmora_timeout',                     {tt},                                               {'name'},                                  1,       []
    'velmora_unsubscribe',                 {gone},                                             {'whole1'},                                0,       []
    'velmora_version',                     {},                                                 {},                                        1,       []
    'velmora_wait',                        {id, 0.1},                                          {'whole1', 'seconds'},                     2,       []
    'velmora_wait',                        {id, 0.1, 'posix'},                                 {'whole1', 'seconds', 'times'},            2,       []
    'velmora_write',                       {tt, 'double_spectrum', [1 2 3]},                   {'names', 'names', 'value'},               0,       []
    'velmora_write',                       {tt, {'double_spectrum', 'short_scalar'}, {[1 2 3], 4}}, {'names', 'list', 'values'},          0,       []
    'velmora_write',                       {{tt, db}, 'double_spectrum', [1 2 3]},             {'list', 'names', 'value'},                1,       []
    'velmora_write',                       {{tt, db}, 'short_scalar', 'each', {4, 4}},         {'list', 'names', 'each', 'values'},       1,       []
    'velmora_write_pipe',                  {fix, 'blob_rw', blob},                             {'name', 'name', 'pipe'},                  0,       []
    'velmora_write_pipe',                  {fix, 'blob_rw', blob, 'mine'},                     {'name', 'name', 'pipe', 'name'},          0,       []
  };

  check_every_function(mdir, rows(:, 1));

  % The fewest and most inputs of each function, from its rows (which include its shortest and
  % longest forms).
  counts = cellfun('numel', rows(:, 2));
  for k = 1:size(rows, 1)
    [name, args, positions, most, undo_row] = rows{k, :};
    f = str2func(name);
    mine_rows = strcmp(rows(:, 1), name);
    label = sprintf('%s(%s)', name, strjoin(cellfun(@describe, args, 'UniformOutput', false), ', '));
    calls = {};
    for p = 1:numel(args)
      bad = wrong(positions{p}, args{p});
      for b = 1:numel(bad)
        given = args;
        given{p} = bad{b};
        calls(end + 1, :) = {given, 0, sprintf('%s at %d', describe(bad{b}), p), ~valued(positions{p})};
      end
    end
    if numel(args) == min(counts(mine_rows)) && ~isempty(args)
      calls(end + 1, :) = {args(1:end - 1), 0, 'one input too few', true};
    end
    if numel(args) == max(counts(mine_rows))
      calls(end + 1, :) = {[args, {1}], 0, 'one input too many', true};
    end
    calls(end + 1, :) = {args, most + 1, 'one output too many', true};

    for c = 1:size(calls, 1)
      [given, outputs, what, named] = calls{c, :};
      [got, message] = run(f, given, outputs);
      ok = strcmp(got, 'velmora:invalid_argument');
      if named, ok = ok && strncmp(message, [name ': '], numel(name) + 2); end
      check(sprintf('%s refuses %s (%s: %s)', label, what, got, message), ok);
    end
    if ~isempty(undo_row), undo_row(); end
    [got, message] = run(f, args, most);
    check(sprintf('%s runs with %d output(s) after the refusals (%s)', label, most, message), isempty(got));
    if ~isempty(undo_row), undo_row(); end
  end
end

function bad = wrong(position, good)
  % The inputs that POSITION does not take, made from GOOD where that keeps a wrongly accepted call
  % harmless (its own number with a fraction, its own name in a matrix).
  first = good;
  if iscell(good) && ~isempty(good), first = good{1}; end
  switch position
    case 'name'
      bad = {5, true, ['ab'; 'cd'], '', {first}, struct('name', first), string({first, first})};
    case {'names', 'list'}
      bad = {5, true, ['ab'; 'cd'], struct('name', first), repmat({first}, 2, 2), {first, 5}, ...
             {first, ['ab'; 'cd']}, {{first}}, string(repmat({first}, 2, 2))};
    case {'times', 'event', 'listing', 'owner', 'each'}
      bad = {'bogus', 5, true, ['ab'; 'cd'], {good}};
    case 'source'
      bad = {'bogus', 0.5, 1i, NaN, true, [0 0], {good}, ['ab'; 'cd']};
    case {'count', 'whole1'}
      bad = {num2str(good), good + 0.5, good + 1i, NaN, Inf, -1, true, [good good], {good}};
      if strcmp(position, 'whole1'), bad{end + 1} = 0; end
    case 'seconds'
      bad = {num2str(good), good + 1i, NaN, -1, true, [good good], {good}};
    case 'props'
      bad = {5, {good}, repmat(good, 2, 2), rmfield(good, 'value'), struct('name', good.name, 'value', {{1}}), ...
             struct('name', 5, 'value', {good.value})};
    case 'config'
      bad = {5, {good}, repmat(good, 2, 2)};
    case 'encoded'
      bad = {5, {good}, [good good], rmfield(good, 'data'), struct('format', 5, 'data', good.data)};
    case 'values'
      bad = {5, [good; good], {struct('x', 1), good{2:end}}};
    case 'value'
      bad = {struct('x', 1), {struct('x', 1)}, [good; good]};
    case 'pipe'
      bad = {5, {good}, [good; good]};
  end
end

function yes = valued(position)
  % Whether the device's type judges what goes at POSITION, and the engine words its refusal.
  yes = any(strcmp(position, {'value', 'values', 'pipe'}));
end

function [id, message] = run(f, args, outputs)
  % The identifier and message of the error f(args{:}) raises asked for OUTPUTS outputs ('' when
  % it raises none).
  id = '';
  message = '';
  try
    if outputs == 0
      f(args{:});
    else
      out = cell(1, outputs);
      [out{:}] = f(args{:});
    end
  catch err
    id = err.identifier;
    message = err.message;
  end
end

function text = describe(x)
  if ischar(x) && size(x, 1) <= 1
    text = ['''' x ''''];
  elseif (isnumeric(x) || islogical(x)) && numel(x) <= 2
    text = mat2str(x);
  else
    text = sprintf('%s %s', mat2str(size(x)), class(x));
  end
end

function undo(tt, db, cls, names, database_timeout)
  undo_scratch(db, cls, names);
  velmora_set_timeout(tt, 3000);
  velmora_set_source(tt, 'device');
  velmora_set_database_timeout(database_timeout);
end
